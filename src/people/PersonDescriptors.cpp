/*
 * Builds the two constant descriptors that configure the person editor, one for actors and one for
 * directors, from a single recipe. Each twin supplies its words, artwork and archive kind;
 * makeDescriptor() turns them into a card descriptor plus the filmography texts, and
 * collectionView() derives the table view from that finished card. The two public functions do
 * this on their first call, keep the result in function statics and hand out references, so an
 * editor may hold on to one. Text names of boxes tie the rows, the Enter cycle, the required boxes
 * and the view together.
 */
#include "people/PersonDescriptors.h"
#include "people/PersonSlideshows.h"

#include "people/PersonExport.h"
#include "people/PersonSearch.h"
#include "people/PersonSheets.h"

#include "editor/ToolBarHints.h"
#include "editor/ViewColumns.h"
#include "output/CollectionView.h"
#include "storage/ViewColumns.h"

namespace people {

namespace {

// The words that tell the two archives apart.
struct Twin {
    // Both twins fill this struct by position. Neighbouring QString fields can be swapped without
    // a compile error, so a new field has to go into the same place in actorTwin() and
    // directorTwin().
    QString formName;
    QString caption;
    // Carries its own preposition because it is pasted into sentences, as in "indicare il sesso "
    // + "dell'attore" + " (M o F)."
    QString person; // "dell'attore" / "del regista"
    QString assistantsLabel; // caption of lblCampo006
    ui::HelpTopic helpTopic;
    storage::ArchiveKind archiveKind;
    QString headerArtwork;
    QString placeholderArtwork;
    // Only the address is kept, so the object behind it has to outlive each descriptor made from
    // this twin.
    const FilmographyDescriptor* filmography;
};

// Lays out 25 boxes in nine rows; the notes box is named apart in makeDescriptor(). The caption,
// not the box name, tells what a field holds: txtEmail is captioned "Coniuge:" and txtIban takes
// the assistants caption. A box renamed here must be renamed in the other lists that mention it.
QList<editor::FieldRow> personRows(const QString& assistantsLabel)
{
    using editor::FieldBox;
    // Widths are design pixels; 0 shares what is left of the row.
    return {
        {{FieldBox {"txtNome", "Nome d'arte:", "lblCampo001"}, FieldBox {"txtSesso", "Sesso:", "lblCampo010", 56, true},
          FieldBox {"txtDataNasc", "Data di nascita:", "lblCampo003", 130},
          FieldBox {"txtCittadinanza", "Cittadinanza:", "lblCampo011", 150}}},
        {{FieldBox {"txtLuogoNasc", "Luogo di nascita:", "lblCampo012", 230},
          FieldBox {"txtIndirizzo", "Nome anagrafico:", "lblCampo002"}}},
        {{FieldBox {"txtCodFisc", "Esordio:", "lblCampo015"},
          FieldBox {"txtEstremi", "Film capolavoro:", "lblCampo013"}}},
        {{FieldBox {"txtEmail", "Coniuge:", "lblCampo004"}, FieldBox {"txtTel", "Figli:", "lblCampo016"},
          FieldBox {"txtCellulare", "Data decesso:", "lblCampo014", 130}}},
        {{FieldBox {"txtStudio", "Titolo di studio:", "lblCampo017"},
          FieldBox {"txtLingue", "Lingue conosciute:", "lblCampo005"}}},
        {{FieldBox {"txtPartitaIva", "Social media:", "lblCampo018"},
          FieldBox {"txtIban", assistantsLabel, "lblCampo006"}}},
        {{FieldBox {"txtAltezza", "Altezza:", "lblCampo019"}, FieldBox {"txtPeso", "Peso:", "lblCampo020"},
          FieldBox {"txtOcchi", "Occhi:", "lblCampo022"}, FieldBox {"txtCapelli", "Capelli:", "lblCampo023"}}},
        {{FieldBox {"txtVita", "Impegni sociali:", "lblCampo021"},
          FieldBox {"txtFianchi", "Altre attività:", "lblCampo007"},
          FieldBox {"txtTaglia", "Residenza attuale:", "lblCampo024"},
          FieldBox {"txtScarpe", "Giudizio:", "lblCampo008"}}},
        {{FieldBox {"txtEsperienze", "Generi cinematografici:", "lblCampo025"},
          FieldBox {"txtDisponibilita", "Premi e riconoscimenti:", "lblCampo009"}}},
    };
}

// Works on its own copy of the shared hints, so the extra button stays out of the list other
// editors use.
QList<editor::CommandHint> personHints(const QString& filmographyHint)
{
    QList<editor::CommandHint> hints = editor::sharedToolBarHints();
    hints += {
        {"btnFilmografia", filmographyHint},
    };
    return hints;
}

// Leaves card.collectionView unset, because the view is itself derived from a card made here; the
// public functions add it afterwards.
PersonDescriptor makeDescriptor(const Twin& twin)
{
    PersonDescriptor d;
    editor::CardDescriptor& c = d.card;
    c.formName = twin.formName;
    c.caption = twin.caption;
    c.archiveKind = twin.archiveKind;

    c.rows = personRows(twin.assistantsLabel);
    c.notesControl = QStringLiteral("txtNote");
    // The reading order of the grid, which is also the record order.
    c.enterCycle = {"txtNome",      "txtSesso",   "txtDataNasc", "txtCittadinanza", "txtLuogoNasc",
                    "txtIndirizzo", "txtCodFisc", "txtEstremi",  "txtEmail",        "txtTel",
                    "txtCellulare", "txtStudio",  "txtLingue",   "txtPartitaIva",   "txtIban",
                    "txtAltezza",   "txtPeso",    "txtOcchi",    "txtCapelli",      "txtVita",
                    "txtFianchi",   "txtTaglia",  "txtScarpe",   "txtEsperienze",   "txtDisponibilita",
                    "txtNote"};
    // Four boxes must be filled before a card is saved, each with its own warning. The one for
    // txtEstremi reads the same in both archives.
    c.required = {
        {"txtNome", "Attenzione: per salvare la scheda è necessario indicare il nome d'arte " + twin.person + "."},
        {"txtSesso", "Attenzione: per salvare la scheda è necessario indicare il sesso " + twin.person + " (M o F)."},
        {"txtCittadinanza",
         "Attenzione: per salvare la scheda è necessario indicare la cittadinanza " + twin.person + "."},
        {"txtEstremi", "Attenzione: per salvare la scheda è necessario indicare il titolo del film capolavoro."},
    };
    // Set before personHints() reads it, so the button's hint and the text kept in the person
    // descriptor are the same.
    d.filmographyHint = "Gestisci la filmografia " + twin.person + ".";
    c.hints = personHints(d.filmographyHint);
    c.hiddenLabels = {"lblFile01", "lblFile02", "lblFile03", "lblDesc01", "lblDesc02", "lblDesc03"};
    // Actors get the actor object and any other kind falls to the director one, here and in the
    // choices below. A third archive kind would need more than a new Twin.
    c.search =
        twin.archiveKind == storage::ArchiveKind::Actors ? &actorSearchDescriptor() : &directorSearchDescriptor();
    c.helpTopic = twin.helpTopic;
    c.headerArtwork = twin.headerArtwork;
    c.placeholderArtwork = twin.placeholderArtwork;
    c.slideshow =
        twin.archiveKind == storage::ArchiveKind::Actors ? &actorSlideshowDescriptor() : &directorSlideshowDescriptor();
    // PersonEditor looks the button up by this name to connect its click, and personHints() uses
    // it as the key of the hint; the three have to stay equal.
    c.notesRowButton = QStringLiteral("btnFilmografia");
    c.notesRowArtwork = QStringLiteral(":/people/filmografia.svg");
    const bool actors = twin.archiveKind == storage::ArchiveKind::Actors;
    c.previewWindow = actors ? &actorPreviewWindow() : &directorPreviewWindow();
    c.printWindow = actors ? &actorPrintWindow() : &directorPrintWindow();
    c.exportWindow =
        twin.archiveKind == storage::ArchiveKind::Actors ? &actorExportDescriptor() : &directorExportDescriptor();

    // PersonEditor shows this when the position label holds no number of 1 or more, and the next
    // text when the name box is blank.
    d.filmographyNotStored = "Attenzione: la gestione della filmografia può avvenire soltanto dopo che la scheda "
                             + twin.person + " è stata salvata in archivio.";
    d.filmographyNoName =
        "Attenzione: per accedere alla gestione della filmografia è necessario indicare il nome d'arte " + twin.person
        + ".";
    d.filmography = twin.filmography;
    return d;
}

// Takes the columns and the placeholder picture from the card, so they are not listed twice. For
// actors the form name becomes TfrmAnagraficaSchede.
output::CollectionViewDescriptor collectionView(const editor::CardDescriptor& card, const QString& archiveWords)
{
    using output::GroupKind;
    output::CollectionViewDescriptor v;
    v.formName = card.formName + QStringLiteral("Schede");
    v.caption = " Lumivo - Tutte le schede " + archiveWords;
    v.heading = "Tutte le schede " + archiveWords;
    v.buttonHint =
        QStringLiteral("Visualizza tutte le schede dell'archivio in una tabella, per gruppi o per copertine.");
    v.columns = editor::viewColumnsOf(card);
    // The card number plus six boxes. The number is not a box of the grid, hence the storage
    // constant in place of a box name.
    v.defaultColumns = {storage::cardNumberColumn,         QStringLiteral("txtNome"),
                        QStringLiteral("txtSesso"),        QStringLiteral("txtDataNasc"),
                        QStringLiteral("txtCittadinanza"), QStringLiteral("txtLuogoNasc"),
                        QStringLiteral("txtEsperienze")};
    v.titleField = QStringLiteral("txtNome");
    v.groupings = {
        {QStringLiteral("Cittadinanza"), QStringLiteral("txtCittadinanza"), GroupKind::EachValue},
        {QStringLiteral("Decennio di nascita"), QStringLiteral("txtDataNasc"), GroupKind::Decade},
        {QStringLiteral("Sesso"), QStringLiteral("txtSesso"), GroupKind::Whole},
        {QStringLiteral("Luogo di nascita"), QStringLiteral("txtLuogoNasc"), GroupKind::Whole},
        {QStringLiteral("Generi cinematografici"), QStringLiteral("txtEsperienze"), GroupKind::EachValue},
    };
    v.placeholderArtwork = card.placeholderArtwork;
    v.helpTopic = ui::HelpTopic::Collection;
    return v;
}

// Builds a fresh descriptor at each call; actorDescriptor() uses one to feed the view and another
// as the copy it keeps. Nothing called from here may call actorDescriptor(), whose statics are
// still being initialised at that point.
PersonDescriptor actorTwin()
{
    return makeDescriptor(Twin {
        "TfrmAnagrafica",
        " Lumivo - Archivio Attori",
        "dell'attore",
        "Doppiatori:",
        ui::HelpTopic::Actors,
        storage::ArchiveKind::Actors,
        ":/people/intestazione_attori.svg",
        ":/people/ritratto_attore.svg",
        &actorFilmography(),
    });
}

// The archive kind and the filmography must name the same archive, since the kind also picks the
// search, slide show, sheets and export.
PersonDescriptor directorTwin()
{
    return makeDescriptor(Twin {
        "TfrmRegisti",
        " Lumivo - Archivio Registi",
        "del regista",
        "Assistenti:",
        ui::HelpTopic::Directors,
        storage::ArchiveKind::Directors,
        ":/people/intestazione_registi.svg",
        ":/people/ritratto_regista.svg",
        &directorFilmography(),
    });
}

} // namespace

// Asked of the card at each call rather than stored beside it, so the two cannot drift apart.
storage::PhotoNaming PersonDescriptor::photoNaming() const { return card.identity().photoNaming(); }

// Needs filmography to be set, as makeDescriptor() does; the field's default is null.
QString PersonDescriptor::filmographyPath(qint64 position) const { return filmography->path(position); }

const PersonDescriptor& actorDescriptor()
{
    // Declared before d, which keeps its address. As a function static it stays at that address
    // and is initialised once, even when threads meet here.
    static const output::CollectionViewDescriptor view =
        collectionView(actorTwin().card, QStringLiteral("dell'archivio attori"));
    // The lambda lets d be const although one field is filled in after makeDescriptor() has run.
    // It needs no capture, since view is static.
    static const PersonDescriptor d = [] {
        PersonDescriptor made = actorTwin();
        made.card.collectionView = &view;
        return made;
    }();
    return d;
}

const PersonDescriptor& directorDescriptor()
{
    // These statics are separate from the actor ones, so asking for one archive does not build the
    // other here.
    static const output::CollectionViewDescriptor view =
        collectionView(directorTwin().card, QStringLiteral("dell'archivio registi"));
    static const PersonDescriptor d = [] {
        PersonDescriptor made = directorTwin();
        made.card.collectionView = &view;
        return made;
    }();
    return d;
}

} // namespace people
