/*
 * Lays out the printed sheet of a person card and describes the preview and print windows that use
 * it. build makes one layout per archive, differing in the assistants caption, and window wraps a
 * layout together with the texts of its mode. Windows keep the address of their layout, so the
 * layouts are static, and the preview and print windows of an archive share the same one.
 */
#include "people/PersonSheets.h"

namespace people {
namespace {

// The sheet reads from top to bottom: name, photo, then rows of captioned boxes, with the notes
// last.
output::CardSheetLayout build(const QString& assistantsCaption)
{
    output::CardSheetLayout l;
    // The stage name across the full width, from x 1 to 189, like the photo and the rows of boxes
    // below.
    l.headings = {{QStringLiteral("txtNome"), QStringLiteral("txtNome"), QRectF(1, 1, 188, 8), 12, true}};
    l.photoName = QStringLiteral("imgLogo");
    // Ends at y 151, which leaves 2 mm before the first row of boxes at 153. Rows then follow
    // every 14 mm, and boxes in a row stand 2 mm apart: the first ends at 1 + 58 = 59 and the next
    // starts at 61. Each row ends at x 189, as 113 + 76 does in the first, so widening a box means
    // narrowing its neighbours.
    l.photoBox = QRectF(1, 11, 188, 140);
    // x, y, width (mm), caption, source box, centred
    l.boxes = {
        {1, 153, 58, QStringLiteral("LUOGO DI NASCITA"), QStringLiteral("txtLuogoNasc")},
        {61, 153, 32, QStringLiteral("DATA DI NASCITA"), QStringLiteral("txtDataNasc"), true},
        {95, 153, 16, QStringLiteral("SESSO"), QStringLiteral("txtSesso"), true},
        {113, 153, 76, QStringLiteral("NOME ANAGRAFICO"), QStringLiteral("txtIndirizzo")},
        {1, 167, 48, QStringLiteral("CONIUGE"), QStringLiteral("txtEmail")},
        {51, 167, 42, QStringLiteral("ESORDIO"), QStringLiteral("txtCodFisc")},
        {95, 167, 39, QStringLiteral("SOCIAL MEDIA"), QStringLiteral("txtPartitaIva")},
        {136, 167, 53, assistantsCaption, QStringLiteral("txtIban")},
        {1, 181, 92, QStringLiteral("TITOLO DI STUDIO"), QStringLiteral("txtStudio")},
        {95, 181, 94, QStringLiteral("LINGUE CONOSCIUTE"), QStringLiteral("txtLingue")},
        {1, 195, 92, QStringLiteral("FILM CAPOLAVORO"), QStringLiteral("txtEstremi")},
        {95, 195, 45, QStringLiteral("FIGLI"), QStringLiteral("txtTel")},
        {142, 195, 47, QStringLiteral("DATA DECESSO"), QStringLiteral("txtCellulare")},
        {1, 209, 45, QStringLiteral("ALTEZZA"), QStringLiteral("txtAltezza")},
        {48, 209, 45, QStringLiteral("PESO"), QStringLiteral("txtPeso")},
        {95, 209, 45, QStringLiteral("OCCHI"), QStringLiteral("txtOcchi")},
        {142, 209, 47, QStringLiteral("CAPELLI"), QStringLiteral("txtCapelli")},
        {1, 223, 45, QStringLiteral("IMPEGNI SOCIALI"), QStringLiteral("txtVita")},
        {48, 223, 45, QStringLiteral("ALTRE ATTIVITA'"), QStringLiteral("txtFianchi")},
        {95, 223, 45, QStringLiteral("RESIDENZA ATTUALE"), QStringLiteral("txtTaglia")},
        {142, 223, 47, QStringLiteral("GIUDIZIO"), QStringLiteral("txtScarpe")},
        {1, 237, 139, QStringLiteral("GENERI CINEMATOGRAFICI"), QStringLiteral("txtEsperienze")},
        {142, 237, 47, QStringLiteral("CITTADINANZA"), QStringLiteral("txtCittadinanza")},
        {1, 251, 188, QStringLiteral("PREMI E RICONOSCIMENTI"), QStringLiteral("txtDisponibilita")},
        {1, 265, 188, QStringLiteral("NOTE"), QStringLiteral("txtNote")},
    };
    return l;
}

// The preview flag chooses the window title and the button text and is also passed on. The layout
// is stored by address, not copied, so a temporary must not be passed.
output::CardSheetWindow window(const char* formName, bool preview, const char* documentName,
                               const output::CardSheetLayout& layout)
{
    return output::CardSheetWindow {
        QLatin1String(formName),
        preview ? QStringLiteral(" Anteprima di stampa") : QStringLiteral(" Stampa scheda"),
        preview ? QStringLiteral("Mostra anteprima") : QStringLiteral("Stampa"),
        preview,
        QString::fromUtf8(documentName),
        &layout,
    };
}

} // namespace

// The static object gives the layout an address that the two actor windows can keep.
const output::CardSheetLayout& actorSheetLayout()
{
    static const output::CardSheetLayout l = build(QStringLiteral("DOPPIATORI"));
    return l;
}

// As for actors, with "ASSISTENTI" over the txtIban box.
const output::CardSheetLayout& directorSheetLayout()
{
    static const output::CardSheetLayout l = build(QStringLiteral("ASSISTENTI"));
    return l;
}

// Asking for the layout inside the initialiser makes sure it is built before the window that
// points to it.
const output::CardSheetWindow& actorPreviewWindow()
{
    static const output::CardSheetWindow w =
        window("TfrmAnteprimaAnagrafica", true, "Scheda attore", actorSheetLayout());
    return w;
}

// Shares its layout and document name with the preview, so a change to the sheet shows in both.
const output::CardSheetWindow& actorPrintWindow()
{
    static const output::CardSheetWindow w = window("TfrmStampaAnagrafica", false, "Scheda attore", actorSheetLayout());
    return w;
}

// Same pattern as the actor preview, on the director layout.
const output::CardSheetWindow& directorPreviewWindow()
{
    static const output::CardSheetWindow w =
        window("TfrmAnteprimaRegisti", true, "Scheda regista", directorSheetLayout());
    return w;
}

// The printing counterpart of the director preview, on the same layout.
const output::CardSheetWindow& directorPrintWindow()
{
    static const output::CardSheetWindow w =
        window("TfrmStampaRegisti", false, "Scheda regista", directorSheetLayout());
    return w;
}

} // namespace people
