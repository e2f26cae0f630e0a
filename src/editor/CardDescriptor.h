#pragma once
// What makes one card editor differ from its twins: plain data written once
// beside the record layout. The one CardEditor class builds its window from it.
#include "storage/Archive.h"
#include "storage/RecordLayout.h"
#include "ui/HelpTopic.h"

#include <QList>
#include <QString>

namespace output {
struct CardSheetWindow;
struct CollectionViewDescriptor;
struct ExportDescriptor;
struct SlideshowDescriptor;
} // namespace output

namespace editor {

struct SearchDescriptor;

// One text box of the card, with its caption above it.
struct FieldBox {
    QString control; // objectName of the QLineEdit, also the record field name: "txtTitolo"
    QString caption; // "Titolo film:"; empty for a box headed by a title picture (txtNote)
    QString labelControl; // objectName of the caption label: "lblCampo001"; empty -> "lbl" + control without "txt"
    int width = 0; // design width in pixels; 0 shares the rest of the row
    bool centred = false; // centred text (txtSesso)
    QString sideButton = {}; // picture button just right of the box ("impRegista"); empty: none
    QString sideArtwork = {}; // its artwork (resource path)
};

// A row of boxes, left to right.
struct FieldRow {
    QList<FieldBox> boxes;
};

struct RequiredField {
    QString control; // the box tested, empty after trimming -> warning
    QString warning; // exact text of the warning box
};

struct CommandHint {
    QString control; // "cmdNuovo", "btnCaricaFoto", "impRegista", ...
    QString hint; // text shown in panInfo under the mouse
};

struct CardDescriptor {
    QString formName; // "TfrmDVD", "TfrmAnagrafica", "TfrmRegisti"
    QString caption; // " Lumivo - Collezione DVD"
    // The kind of archive edited: its record layout, file and photo naming and
    // caller word all come from the kind's identity.
    storage::ArchiveKind archiveKind = storage::ArchiveKind::Dvd;

    QList<FieldRow> rows; // the card's rows of boxes, top to bottom (not the notes box)
    QString notesControl; // "txtNote": the long box at the bottom with the title picture
    QStringList enterCycle; // Enter moves to the next box; the last wraps to the first
    QList<RequiredField> required; // tested in this order on save
    QList<CommandHint> hints;
    QStringList hiddenLabels; // lblFile01..03, lblDesc01..03 (record fields held by hidden labels)

    ui::HelpTopic helpTopic = ui::HelpTopic::Overview;

    // The partner windows opened by the tool bar, each described beside this descriptor.
    const SearchDescriptor* search = nullptr; // cmdTrova
    const output::CardSheetWindow* previewWindow = nullptr; // cmdAnteprima
    const output::CardSheetWindow* printWindow = nullptr; // cmdStampa
    const output::ExportDescriptor* exportWindow = nullptr; // cmdEsporta
    const output::SlideshowDescriptor* slideshow = nullptr; // cmdSlideshow
    // The window of the whole archive, opened by btnCollezione in the notes row.
    const output::CollectionViewDescriptor* collectionView = nullptr;

    // Artwork (resource paths).
    QString headerArtwork; // heading picture over the grid (people); empty -> lblNome bar (DVD)
    QString placeholderArtwork; // the blank picture held by imgBianco

    // The heading bar, the focus button's trimming and the notes-row button.
    QString headingText; // design text of the lblNome bar ("Nome collezione DVD")
    QString focusButtonTrims; // box trimmed by btnFocusClick ("txtTitolo"); empty: none
    QString notesRowButton; // picture button at the right end of the notes row ("btnFilmografia")
    QString notesRowArtwork; // its artwork (resource path)

    const storage::ArchiveIdentity& identity() const { return storage::archiveIdentity(archiveKind); }
    const storage::RecordLayout* layout() const { return identity().layout; }
};

} // namespace editor
