/*
 * Describes the actor and director search windows as data. build lays out the same ten boxes,
 * enter cycle and result line for both and takes the differing texts and targets from a Twin. The
 * uses it sets decide what a chosen card does, depending on which editor opened the search.
 */
#include "people/PersonSearch.h"

#include "storage/ArchiveKinds.h"

namespace people {
namespace {

struct Twin {
    QString formName;
    QString caption;
    QString assistantsLabel; // the caption of txtIban
    storage::ArchiveKind kind; // the archive searched, whose editor loads a chosen card
    // The box differs by twin: an actor's name goes to txtProtagonista, a director's to
    // txtRegista.
    QString dvdBox; // the DVD editor's box that receives the stage name
    QString printTitle;
    QString decorationArtwork;
};

// Turns one twin into a full search descriptor. The first box, txtNome, also supplies the value
// handed to the DVD editor.
editor::SearchDescriptor build(const Twin& twin)
{
    using editor::SearchBox;
    using storage::LinePiece;
    editor::SearchDescriptor d;
    d.formName = twin.formName;
    d.caption = twin.caption;
    // Two columns, row by row; each frame is named as the window has always named it.
    d.boxes = {
        {"txtNome", "Nome d'arte:", "effCampo01"},
        {"txtDataNasc", "Data di nascita (gg/mm/aaaa):", "effCampo02"},
        {"txtIndirizzo", "Nome anagrafico:", "effCampo09"},
        {"txtLuogoNasc", "Luogo di nascita:", "effCampo10"},
        {"txtEstremi", "Film capolavoro:", "effCampo05"},
        {"txtEmail", "Coniuge:", "effCampo06"},
        {"txtIban", twin.assistantsLabel, "effCampo07"},
        {"txtEsperienze", "Generi cinematografici:", "effCampo08"},
        {"txtDisponibilita", "Premi e riconoscimenti:", "effCampo03"},
        {"txtNote", "Note:", "effCampo04"},
    };
    // Follows the order of the boxes above, so a box added or moved there has to be added or moved
    // here too.
    d.enterCycle = {"txtNome",  "txtDataNasc", "txtIndirizzo",  "txtLuogoNasc",     "txtEstremi",
                    "txtEmail", "txtIban",     "txtEsperienze", "txtDisponibilita", "txtNote"};
    // Fixed-width fields with words between them; the last field, txtEmail, has no width given.
    // txtCittadinanza appears in the line although it is not among the search boxes.
    d.line = {
        LinePiece::field("txtNome", 30),
        LinePiece::literal("  Cittadinanza: "),
        LinePiece::field("txtCittadinanza", 20),
        LinePiece::literal("  Film: "),
        LinePiece::field("txtEstremi", 50),
        LinePiece::literal("  Coniuge: "),
        LinePiece::field("txtEmail"),
    };
    // Each use starts with the caller word of an archive. The person's own editor loads the whole
    // card and needs no field or box, so those stay empty; the DVD editor gets just txtNome, put
    // in the twin's box.
    d.uses = {
        {storage::archiveIdentity(twin.kind).callerWord, editor::SearchUse::Action::LoadCard, {}, {}},
        {storage::archiveIdentity(storage::ArchiveKind::Dvd).callerWord, editor::SearchUse::Action::PutFieldInBox,
         "txtNome", twin.dvdBox},
    };
    d.printTitle = twin.printTitle;
    d.decorationArtwork = twin.decorationArtwork;
    return d;
}

} // namespace

// Built once, at the first call; the actor card descriptor keeps its address.
const editor::SearchDescriptor& actorSearchDescriptor()
{
    static const editor::SearchDescriptor d = build(Twin {
        "TfrmTrovaAnagrafica",
        " Trova schede attori in archivio",
        "Doppiatori:",
        storage::ArchiveKind::Actors,
        "txtProtagonista",
        "Riepilogo schede attori in archivio",
        ":/people/trova_attori.svg",
    });
    return d;
}

// Built once like the actor search, and kept by address in the director card descriptor.
const editor::SearchDescriptor& directorSearchDescriptor()
{
    static const editor::SearchDescriptor d = build(Twin {
        "TfrmTrovaRegisti",
        " Trova schede registi in archivio",
        "Assistenti:",
        storage::ArchiveKind::Directors,
        "txtRegista",
        "Riepilogo schede registi in archivio",
        ":/people/trova_registi.svg",
    });
    return d;
}

} // namespace people
