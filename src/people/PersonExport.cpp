/*
 * Describes the Excel export windows of the two person archives as data. Both go through build,
 * which joins the window's own texts to one shared column table, where the header of colIban is
 * the single difference. Each accessor builds its descriptor at the first call and then returns
 * the same object, whose address the person descriptors keep.
 */
#include "people/PersonExport.h"

namespace people {
namespace {

// ibanHeader: "Doppiatori" for actors, "Assistenti" for directors.
QList<output::ExportColumn> personColumns(const QString& ibanHeader)
{
    // The sex field is not exported, nor are photos or attachments.
    //       column               header                    grid  read-only file  field
    return {
        {"colNome", "Nome d'arte", 250, true, 250, "txtNome"},
        {"colDataNasc", "Data di nascita", 120, true, 200, "txtDataNasc"},
        {"colCittadinanza", "Cittadinanza", 200, true, 250, "txtCittadinanza"},
        {"colLuogoNasc", "Luogo di nascita", 250, true, 250, "txtLuogoNasc"},
        {"colIndirizzo", "Nome anagrafico", 250, true, 250, "txtIndirizzo"},
        {"colCodFisc", "Esordio", 250, false, 300, "txtCodFisc"},
        {"colEstremi", "Film capolavoro", 300, false, 400, "txtEstremi"},
        {"colEmail", "Coniuge", 250, true, 250, "txtEmail"},
        {"colTel", "Figli", 300, true, 400, "txtTel"},
        {"colCellulare", "Data decesso", 180, true, 200, "txtCellulare"},
        {"colStudio", "Titolo di studio", 300, false, 300, "txtStudio"},
        {"colLingue", "Lingue conosciute", 300, false, 300, "txtLingue"},
        {"colPartitaIva", "Social media", 250, true, 300, "txtPartitaIva"},
        {"colIban", ibanHeader, 300, true, 300, "txtIban"},
        {"colAltezza", "Altezza", 200, false, 250, "txtAltezza"},
        {"colPeso", "Peso", 200, false, 250, "txtPeso"},
        {"colOcchi", "Occhi", 200, false, 250, "txtOcchi"},
        {"colCapelli", "Capelli", 200, false, 250, "txtCapelli"},
        {"colVita", "Impegni sociali", 250, false, 300, "txtVita"},
        {"colFianchi", "Altre attività", 250, false, 300, "txtFianchi"},
        {"colTaglia", "Residenza attuale", 250, false, 300, "txtTaglia"},
        {"colScarpe", "Giudizio", 200, false, 250, "txtScarpe"},
        {"colEsperienze", "Generi cinematografici", 300, true, 300, "txtEsperienze"},
        {"colDisponibilita", "Premi e riconoscimenti", 300, false, 300, "txtDisponibilita"},
        {"colNote", "Note", 350, false, 350, "txtNote"},
    };
}

// The caption is read as UTF-8, so it may hold accented letters. The form name, file name and
// sheet name are read as Latin-1 and must stay plain ASCII to come out as written.
output::ExportDescriptor build(const char* formName, const char* caption, const char* outputFile, const char* sheetName,
                               ui::HelpTopic topic, const QString& ibanHeader)
{
    output::ExportDescriptor d;
    d.formName = QLatin1String(formName);
    d.caption = QString::fromUtf8(caption);
    d.outputFile = QLatin1String(outputFile);
    d.sheetName = QLatin1String(sheetName);
    d.helpTopic = topic;
    // Gives 25 columns: the 26 fields of the enter cycle in PersonDescriptors.cpp, less the sex.
    // The last entry of a column names the box whose field it exports, so it must match a box name
    // there.
    d.columns = personColumns(ibanHeader);
    return d;
}

} // namespace

// The column header has no colon, unlike the "Doppiatori:" caption of the same field in the editor
// and the search, so the two texts are kept apart.
const output::ExportDescriptor& actorExportDescriptor()
{
    static const output::ExportDescriptor d =
        build("TfrmExpAnagrafica", " Esporta archivio attori in Microsoft Excel", "Archivio_Attori.xls",
              "Archivio Attori", ui::HelpTopic::ExportActors, QStringLiteral("Doppiatori"));
    return d;
}

// Same columns as the actor export, with "Assistenti" over colIban.
const output::ExportDescriptor& directorExportDescriptor()
{
    static const output::ExportDescriptor d =
        build("TfrmExpRegisti", " Esporta archivio registi in Microsoft Excel", "Archivio_Registi.xls",
              "Archivio Registi", ui::HelpTopic::ExportDirectors, QStringLiteral("Assistenti"));
    return d;
}

} // namespace people
