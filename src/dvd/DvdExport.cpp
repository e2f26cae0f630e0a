/*
 * Supplies the fixed description of the export window for DVD collections: its caption, output
 * file, sheet name, help topic and one row per exported column. build() fills the descriptor from
 * constants alone, and dvdExportDescriptor() hands the same object to each caller. No collection
 * is read here; the rows only name the card's boxes.
 */
#include "dvd/DvdExport.h"

namespace dvd {
namespace {

// Each row of the column table is positional, so the two widths must not be swapped: Regista has
// 250 in both, but Titolo film has 300 for the grid and 350 for the file. The read-only flag is
// true for the nine columns from Titolo to Lingua and false for the other eleven.
output::ExportDescriptor build()
{
    output::ExportDescriptor d;
    d.formName = QStringLiteral("TfrmExpDVD");
    d.caption = QStringLiteral(" Esporta archivio DVD in Microsoft Excel");
    // Every collection exports to the same file.
    d.outputFile = QStringLiteral("Collezione_DVD.xls");
    d.sheetName = QStringLiteral("Collezione DVD");
    d.helpTopic = ui::HelpTopic::ExportDvd;
    //          column               header                         grid  read-only file  field
    d.columns = {
        {"colTitolo", "Titolo film", 300, true, 350, "txtTitolo"},
        {"colRegista", "Regista", 250, true, 250, "txtRegista"},
        {"colNazione", "Nazione", 250, true, 250, "txtNazione"},
        {"colAnno", "Anno produzione", 180, true, 200, "txtAnno"},
        {"colProtagonista", "Protagonista", 250, true, 250, "txtProtagonista"},
        {"colCast", "Cast", 300, true, 400, "txtCast"},
        {"colGenere", "Genere", 250, true, 250, "txtGenere"},
        {"colDistribuzione", "Distribuzione", 250, true, 250, "txtDistribuzione"},
        {"colLingua", "Lingua originale", 250, true, 250, "txtLingua"},
        {"colOriginale", "Titolo originale", 300, false, 350, "txtOriginale"},
        {"colAltreLingue", "Altre lingue", 300, false, 300, "txtAltreLingue"},
        {"colCollana", "Collana", 250, false, 350, "txtCollana"},
        {"colSottotitoli", "Sottotitoli", 300, false, 300, "txtSottotitoli"},
        {"colPosizione", "Posizione su scaffale", 250, false, 350, "txtPosizione"},
        {"colEtichetta", "Codice su etichetta", 180, false, 250, "txtEtichetta"},
        {"colPremi", "Premi e riconoscimenti", 250, false, 300, "txtPremi"},
        {"colDurata", "Durata", 200, false, 250, "txtDurata"},
        {"colPrezzo", "Prezzo", 150, false, 200, "txtPrezzo"},
        {"colGiudizio", "Giudizio", 300, false, 350, "txtGiudizio"},
        {"colNote", "Note", 300, false, 400, "txtNote"},
    };
    return d;
}

} // namespace

// Built on the first call and kept until the program ends, so callers may hold the reference.
const output::ExportDescriptor& dvdExportDescriptor()
{
    static const output::ExportDescriptor descriptor = build();
    return descriptor;
}

} // namespace dvd
