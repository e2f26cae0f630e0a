/*
 * Describes the DVD card editor as data: its rows of boxes, Enter order, required boxes, hints and
 * the windows it opens. build() fills one descriptor, and dvdCardDescriptor() keeps it for the
 * whole run and hands out a reference. The control names are the keys that hold the parts
 * together: the same "txt" names recur in the rows, the Enter order, the required boxes and the
 * view's columns and groupings, so a renamed box has to be changed in each of them.
 */
#include "dvd/DvdDescriptor.h"
#include "dvd/DvdSlideshow.h"

#include "dvd/DvdExport.h"
#include "dvd/DvdSearch.h"
#include "dvd/DvdSheet.h"

#include "editor/ToolBarHints.h"
#include "editor/ViewColumns.h"
#include "output/CollectionView.h"
#include "storage/CardLayouts.h"
#include "storage/ViewColumns.h"

namespace dvd {
namespace {

// Makes one box and names its caption label after the control's place in dvdCardLayout(), counted
// from one and padded to three digits: index 0 gives lblCampo001, index 11 gives lblCampo012.
// Moving a box to another row therefore keeps its label's name, while reordering the layout
// changes it. The control has to be listed in the layout to get a number of its own.
editor::FieldBox field(const char* control, const QString& caption, int width = 0)
{
    editor::FieldBox box;
    box.control = QLatin1String(control);
    box.caption = caption;
    box.width = width;
    // Captions are numbered in record order, like the person editors' lblCampo labels
    // (a name made from the box, as "lblPosizione", would clash with the position label).
    box.labelControl =
        QStringLiteral("lblCampo%1").arg(storage::dvdCardLayout().indexOf(box.control) + 1, 3, 10, QLatin1Char('0'));
    return box;
}

// Takes the box by value and returns the changed copy, so that it can wrap a field() call inside
// the list of rows.
editor::FieldBox withImport(editor::FieldBox box, const char* button, const char* art)
{
    box.sideButton = QLatin1String(button);
    box.sideArtwork = QLatin1String(art);
    return box;
}

// Reads the card it is given, for the columns and the placeholder picture, so it must be called
// only once that card is filled in.
output::CollectionViewDescriptor collectionView(const editor::CardDescriptor& card)
{
    using output::GroupKind;
    output::CollectionViewDescriptor v;
    v.formName = QStringLiteral("TfrmCollezione");
    v.caption = QStringLiteral(" Lumivo - Tutte le schede della collezione");
    v.heading = QStringLiteral("Tutte le schede della collezione");
    v.buttonHint =
        QStringLiteral("Visualizza tutte le schede della collezione in una tabella, per gruppi o per copertine.");
    v.columns = editor::viewColumnsOf(card);
    // The columns appear under the card number's own key and the names of the boxes. Here
    // txtPosizione is the shelf position typed by the user, not the card's position in the
    // collection.
    v.defaultColumns = {storage::cardNumberColumn,     QStringLiteral("txtTitolo"), QStringLiteral("txtRegista"),
                        QStringLiteral("txtAnno"),     QStringLiteral("txtGenere"), QStringLiteral("txtNazione"),
                        QStringLiteral("txtPosizione")};
    v.titleField = QStringLiteral("txtTitolo");
    // Each entry gives a caption, the box it reads and the way of grouping. txtAnno serves twice,
    // once by its whole content and once by decade.
    v.groupings = {
        {QStringLiteral("Regista"), QStringLiteral("txtRegista"), GroupKind::EachValue},
        {QStringLiteral("Genere"), QStringLiteral("txtGenere"), GroupKind::EachValue},
        {QStringLiteral("Anno"), QStringLiteral("txtAnno"), GroupKind::Whole},
        {QStringLiteral("Decennio"), QStringLiteral("txtAnno"), GroupKind::Decade},
        {QStringLiteral("Nazione"), QStringLiteral("txtNazione"), GroupKind::EachValue},
        {QStringLiteral("Lingua originale"), QStringLiteral("txtLingua"), GroupKind::EachValue},
        {QStringLiteral("Posizione su scaffale"), QStringLiteral("txtPosizione"), GroupKind::Whole},
    };
    v.placeholderArtwork = card.placeholderArtwork;
    v.helpTopic = ui::HelpTopic::Collection;
    v.statistics = true;
    return v;
}

editor::CardDescriptor build()
{
    editor::CardDescriptor d;
    d.formName = QStringLiteral("TfrmDVD");
    d.caption = QStringLiteral(" Lumivo - Collezione DVD");
    // One collection at a time, handed over by the collection list.
    d.archiveKind = storage::ArchiveKind::Dvd;

    // Each entry is one row of boxes. In a row that sets widths, one box keeps the default of 0.
    // The names impRegista and impAttore are looked up by the TfrmDVD constructor, which connects
    // a button only if it finds it; a name changed here alone would leave that button without its
    // click and without its hint below.
    d.rows = {
        {{field("txtTitolo", QStringLiteral("Titolo film:"))}},
        {{withImport(field("txtRegista", QStringLiteral("Regista:"), 210), "impRegista",
                     ":/editor/importa_regista.svg"),
          field("txtNazione", QStringLiteral("Nazione:")), field("txtAnno", QStringLiteral("Anno produzione:"), 140)}},
        {{withImport(field("txtProtagonista", QStringLiteral("Protagonista:"), 210), "impAttore",
                     ":/editor/importa_attore.svg"),
          field("txtCast", QStringLiteral("Cast:"))}},
        {{field("txtGenere", QStringLiteral("Genere:")), field("txtDistribuzione", QStringLiteral("Distribuzione:")),
          field("txtLingua", QStringLiteral("Lingua originale:"))}},
        {{field("txtOriginale", QStringLiteral("Titolo originale:")),
          field("txtAltreLingue", QStringLiteral("Altre lingue:"))}},
        {{field("txtCollana", QStringLiteral("Collana:")), field("txtSottotitoli", QStringLiteral("Sottotitoli:"))}},
        {{field("txtPosizione", QStringLiteral("Posizione su scaffale:")),
          field("txtEtichetta", QStringLiteral("Codice su etichetta:"))}},
        {{field("txtPremi", QStringLiteral("Premi e riconoscimenti:")),
          field("txtDurata", QStringLiteral("Durata:"), 130), field("txtPrezzo", QStringLiteral("Prezzo:"), 110)}},
        {{field("txtGiudizio", QStringLiteral("Giudizio:"))}},
    };
    d.notesControl = QStringLiteral("txtNote");

    // Follows the rows from top to bottom and ends with the notes, which belong to no row. The
    // list is written out by hand, so a box added to the rows has to be added here too.
    d.enterCycle = {
        QStringLiteral("txtTitolo"),      QStringLiteral("txtRegista"),       QStringLiteral("txtNazione"),
        QStringLiteral("txtAnno"),        QStringLiteral("txtProtagonista"),  QStringLiteral("txtCast"),
        QStringLiteral("txtGenere"),      QStringLiteral("txtDistribuzione"), QStringLiteral("txtLingua"),
        QStringLiteral("txtOriginale"),   QStringLiteral("txtAltreLingue"),   QStringLiteral("txtCollana"),
        QStringLiteral("txtSottotitoli"), QStringLiteral("txtPosizione"),     QStringLiteral("txtEtichetta"),
        QStringLiteral("txtPremi"),       QStringLiteral("txtDurata"),        QStringLiteral("txtPrezzo"),
        QStringLiteral("txtGiudizio"),    QStringLiteral("txtNote"),
    };

    d.required = {
        {QStringLiteral("txtTitolo"),
         QStringLiteral("Attenzione: per salvare la scheda è necessario indicare il titolo del DVD.")},
        {QStringLiteral("txtRegista"),
         QStringLiteral("Attenzione: per salvare la scheda è necessario indicare il nome del regista.")},
    };

    // The shared hints are assigned first and the two person buttons appended after; the other way
    // round, the assignment would discard them.
    d.hints = editor::sharedToolBarHints();
    d.hints += {
        {QStringLiteral("impRegista"), QStringLiteral("Importa i dati dall'archivio dei registi.")},
        {QStringLiteral("impAttore"), QStringLiteral("Importa i dati dall'archivio degli attori.")},
    };

    d.hiddenLabels = {QStringLiteral("lblFile01"), QStringLiteral("lblFile02"), QStringLiteral("lblFile03"),
                      QStringLiteral("lblDesc01"), QStringLiteral("lblDesc02"), QStringLiteral("lblDesc03")};
    d.search = &dvdSearchDescriptor();
    d.helpTopic = ui::HelpTopic::Dvd;
    d.headerArtwork.clear(); // the collection name on its blue bar
    d.headingText = QStringLiteral("Nome collezione DVD");
    d.placeholderArtwork = QStringLiteral(":/dvd/locandina_vuota.svg");
    d.focusButtonTrims = QStringLiteral("txtTitolo");
    // Here and in the lines below only addresses are stored, so the objects these functions return
    // must live as long as the card descriptor.
    d.slideshow = &dvdSlideshowDescriptor();
    d.previewWindow = &dvdPreviewWindow();
    d.printWindow = &dvdPrintWindow();
    d.exportWindow = &dvdExportDescriptor();
    // Static because d keeps its address after build() has returned; a local view would leave that
    // pointer dangling. It is made last, when the rows and the placeholder picture it draws on are
    // already in d, and being static it is made from the first d only.
    static const output::CollectionViewDescriptor view = collectionView(d);
    d.collectionView = &view;
    return d;
}

} // namespace

const editor::CardDescriptor& dvdCardDescriptor()
{
    // Built at the first call and only once, so every caller shares the same object and may keep
    // its address.
    static const editor::CardDescriptor descriptor = build();
    return descriptor;
}

} // namespace dvd
