/*
 * Lays out the printed sheet of a DVD card and describes the two windows that use it, one for the
 * preview and one for printing. build() places headings, photo and captioned boxes in millimetres,
 * and window() fills in the texts that differ between the two. Both windows point to the one
 * layout kept by dvdSheetLayout(), so a change to it shows in both.
 */
#include "dvd/DvdSheet.h"

namespace dvd {
namespace {

// The boxes form two columns 93 mm wide: the left runs from 1 to 94, the right from 96 to 189,
// which leaves a gap of 2. Rows are 14 mm apart, from 125 down to 265. The last three boxes are
// 188 wide and span both columns, 1 to 189.
output::CardSheetLayout build()
{
    output::CardSheetLayout l;
    // The collection name on a line of its own, then the film title on its strip.
    l.headings = {
        {QStringLiteral("txtNome"), QStringLiteral("lblNome"), QRectF(1, 0.5, 188, 4), 7, false},
        {QStringLiteral("txtTitolo"), QStringLiteral("txtTitolo"), QRectF(1, 5, 188, 8), 12, true},
    };
    l.photoName = QStringLiteral("imgLogo");
    // Ends at 16 + 106 = 122 mm, 3 mm above the first row of boxes.
    l.photoBox = QRectF(1, 16, 188, 106);
    // x, y, width (mm), caption, source box
    l.boxes = {
        {1, 125, 93, QStringLiteral("REGISTA"), QStringLiteral("txtRegista")},
        {96, 125, 93, QStringLiteral("NAZIONE"), QStringLiteral("txtNazione")},
        {1, 139, 93, QStringLiteral("ANNO PRODUZIONE"), QStringLiteral("txtAnno")},
        {96, 139, 93, QStringLiteral("PROTAGONISTA"), QStringLiteral("txtProtagonista")},
        {1, 153, 93, QStringLiteral("DISTRIBUZIONE"), QStringLiteral("txtDistribuzione")},
        {96, 153, 93, QStringLiteral("GENERE"), QStringLiteral("txtGenere")},
        {1, 167, 93, QStringLiteral("LINGUA ORIGINALE"), QStringLiteral("txtLingua")},
        {96, 167, 93, QStringLiteral("ALTRE LINGUE"), QStringLiteral("txtAltreLingue")},
        {1, 181, 93, QStringLiteral("TITOLO ORIGINALE"), QStringLiteral("txtOriginale")},
        {96, 181, 93, QStringLiteral("SOTTOTITOLI"), QStringLiteral("txtSottotitoli")},
        {1, 195, 93, QStringLiteral("COLLANA"), QStringLiteral("txtCollana")},
        {96, 195, 93, QStringLiteral("PREMI E RICONOSCIMENTI"), QStringLiteral("txtPremi")},
        {1, 209, 93, QStringLiteral("POSIZIONE SU SCAFFALE"), QStringLiteral("txtPosizione")},
        {96, 209, 93, QStringLiteral("CODICE SU ETICHETTA"), QStringLiteral("txtEtichetta")},
        {1, 223, 93, QStringLiteral("DURATA"), QStringLiteral("txtDurata")},
        {96, 223, 93, QStringLiteral("PREZZO"), QStringLiteral("txtPrezzo")},
        {1, 237, 188, QStringLiteral("CAST"), QStringLiteral("txtCast")},
        {1, 251, 188, QStringLiteral("GIUDIZIO"), QStringLiteral("txtGiudizio")},
        {1, 265, 188, QStringLiteral("NOTE"), QStringLiteral("txtNote")},
    };
    return l;
}

// The preview flag picks the caption and the button text and is also passed on itself. The layout
// is stored as a pointer, which stays valid because dvdSheetLayout() returns a static object.
output::CardSheetWindow window(const char* formName, bool preview)
{
    return output::CardSheetWindow {
        QLatin1String(formName),
        preview ? QStringLiteral(" Anteprima di stampa") : QStringLiteral(" Stampa scheda"),
        preview ? QStringLiteral("Mostra anteprima") : QStringLiteral("Stampa"),
        preview,
        QStringLiteral("Scheda DVD"),
        &dvdSheetLayout(),
    };
}

} // namespace

const output::CardSheetLayout& dvdSheetLayout()
{
    static const output::CardSheetLayout layout = build();
    return layout;
}

const output::CardSheetWindow& dvdPreviewWindow()
{
    static const output::CardSheetWindow w = window("TfrmAnteprimaDVD", true);
    return w;
}

const output::CardSheetWindow& dvdPrintWindow()
{
    static const output::CardSheetWindow w = window("TfrmStampaDVD", false);
    return w;
}

} // namespace dvd
