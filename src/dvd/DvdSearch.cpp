/*
 * Describes the DVD search window as data: the ten boxes to search by, the order in which Enter
 * visits them, the pieces of a result line and what happens to the chosen card. build() puts it
 * together once, and dvdSearchDescriptor() returns that one object to each caller.
 */
#include "dvd/DvdSearch.h"

#include "storage/ArchiveKinds.h"

namespace dvd {
namespace {

editor::SearchDescriptor build()
{
    using editor::SearchBox;
    using storage::LinePiece;
    editor::SearchDescriptor d;
    d.formName = QStringLiteral("TfrmTrovaDVD");
    d.caption = QStringLiteral(" Trova DVD in archivio");
    // Two columns, row by row; each frame is named as the window has always named it.
    d.boxes = {
        {"txtTitolo", "Titolo film:", "effCampo01"},
        {"txtRegista", "Regista:", "effCampo02"},
        {"txtGenere", "Genere:", "effCampo09"},
        {"txtAnno", "Anno produzione:", "effCampo10"},
        {"txtNazione", "Nazione:", "effCampo05"},
        {"txtProtagonista", "Protagonista:", "effCampo06"},
        {"txtCast", "Cast:", "effCampo07"},
        {"txtEtichetta", "Codice su etichetta:", "effCampo08"},
        {"txtPremi", "Premi e riconoscimenti:", "effCampo03"},
        {"txtNote", "Note:", "effCampo04"},
    };
    // The same ten names as in d.boxes, in the same order; a box added or renamed there has to be
    // changed here too.
    d.enterCycle = {"txtTitolo",       "txtRegista", "txtGenere",    "txtAnno",  "txtNazione",
                    "txtProtagonista", "txtCast",    "txtEtichetta", "txtPremi", "txtNote"};
    // Labels carry their own leading and trailing spaces, since the pieces name no other
    // separator. The year comes last and is the one field given without a number.
    d.line = {
        LinePiece::field("txtTitolo", 55), LinePiece::literal("  Regista: "),       LinePiece::field("txtRegista", 30),
        LinePiece::literal("  Attore: "),  LinePiece::field("txtProtagonista", 30), LinePiece::literal("  Anno: "),
        LinePiece::field("txtAnno"),
    };
    d.uses = {
        {storage::archiveIdentity(storage::ArchiveKind::Dvd).callerWord, editor::SearchUse::Action::LoadCard, {}, {}}};
    d.printTitle = QStringLiteral("Riepilogo DVD in archivio");
    d.decorationArtwork = QStringLiteral(":/dvd/trova_dvd.svg");
    return d;
}

} // namespace

const editor::SearchDescriptor& dvdSearchDescriptor()
{
    static const editor::SearchDescriptor descriptor = build();
    return descriptor;
}

} // namespace dvd
