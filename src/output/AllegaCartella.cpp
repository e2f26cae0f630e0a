/*
 * Lets the user fill, open and clear three attachment slots, and hands the texts back when they
 * are applied. The boxes themselves hold the state: fill() writes them, choosing a file copies it
 * into the folder first and then writes the stored name, and applying reads them all back. The
 * handlers of a slot pass its index, 0 to 2, to one shared method. Choosing a file acts on the
 * folder at once, while the card's texts leave the window only through applied_, which
 * editAttachments returns after the modal run.
 */
#include "output/AllegaCartella.h"
#include "ui/Look.h"

#include "storage/AttachmentStore.h"
#include "storage/TextCodec.h"
#include "ui/CodePageBox.h"
#include "ui/FileDialogs.h"
#include "ui/Kit.h"
#include "ui/Messages.h"
#include "ui/OpenURL.h"
#include "ui/PictureButton.h"

#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QStringList>

#include <memory>

namespace {

// The window's own texts.
const QString caption = QStringLiteral(" Allega file");
// Both heading tables are indexed by slot from 0, while the texts count from 1.
const QString fileHeads[3] = {QStringLiteral("Nome 1° file allegato:"), QStringLiteral("Nome 2° file allegato:"),
                              QStringLiteral("Nome 3° file allegato:")};
const QString descriptionHeads[3] = {QStringLiteral("Descrizione 1° file allegato:"),
                                     QStringLiteral("Descrizione 2° file allegato:"),
                                     QStringLiteral("Descrizione 3° file allegato:")};
const QString browseText = QStringLiteral("Sfoglia...");
const QString openText = QStringLiteral("Apri");
const QString cancelText = QStringLiteral("Annulla");
const QString applyText = QStringLiteral("Applica e chiudi");
const QString dialogTitle = QStringLiteral("Selezionare il file da allegare:");
// One entry; its mask takes every file, also those without an extension.
const QString dialogFilter = QStringLiteral("Tutti i file (*.*)|*");

// The %1 here and in the texts below is replaced with a file name through arg() just before the
// message is shown.
const QString copiedUnderAnotherName = QStringLiteral(
    "Nella cartella esiste già un file diverso con lo stesso nome: il documento è stato copiato come «%1».");
const QString documentMissing =
    QStringLiteral("Attenzione: il documento «%1» non si trova nella cartella dei documenti allegati.");
const QString openerFailed = QStringLiteral("Attenzione: non è stato possibile aprire il documento «%1».\r\n\r\n"
                                            "Verificare che al tipo del file sia associato un programma.");
const QString invalidStoredName =
    QStringLiteral("Attenzione: il nome del file allegato non è valido e il file non può essere aperto.\r\n\r\n"
                   "Il nome di un file allegato non può contenere cartelle né i caratteri / \\ :");
const QString chosenNameNotPlain = QStringLiteral(
    "Attenzione: il nome del file scelto contiene caratteri che non possono essere usati in un file allegato "
    "(/ \\ : o caratteri di controllo).\r\n\r\nRinominare il file e sceglierlo di nuovo.");
// The limit is spelled out in the text, while the test is made by classifyAttachmentName; if that
// limit changes, this number has to follow.
const QString chosenNameTooLong =
    QStringLiteral("Attenzione: il nome del file scelto è troppo lungo per essere registrato nella scheda "
                   "(al massimo 250 caratteri).\r\n\r\nRinominare il file e sceglierlo di nuovo.");
const QString chosenNameOutsideCodePage =
    QStringLiteral("Attenzione: il nome del file scelto contiene caratteri che la scheda non può registrare.\r\n\r\n"
                   "Rinominare il file usando lettere, cifre e segni comuni e sceglierlo di nuovo.");
const QString sourceUnreadable =
    QStringLiteral("Impossibile leggere il file scelto: il file non è stato allegato.\r\n\r\n"
                   "Verificare che il file esista ancora e che sia leggibile.");
const QString folderUnavailable =
    QStringLiteral("Impossibile creare la cartella dei documenti allegati: il file non è stato allegato.\r\n\r\n"
                   "Verificare i permessi della cartella del programma.");
const QString writeFailed = QStringLiteral(
    "Impossibile copiare il file nella cartella dei documenti allegati: il file non è stato allegato.\r\n\r\n"
    "Il disco potrebbe essere pieno o protetto da scrittura; nessun file già presente nella cartella "
    "è stato modificato.");
const QString copying = QStringLiteral("Copia del file nella cartella dei documenti allegati in corso...");

// Look.
const QSize clientSize(720, 640);
const QColor formTop = QColor::fromRgb(0xEB, 0xE9, 0xE9);
const int slotLeft = 15;
const int slotWidth = 690;
const int slotHeight = 150;
// Each slot is 150 high with a gap of 8: the first ends at 250 and the next starts at 258. The
// last ends at 566, above the buttons at 586.
const int slotTops[3] = {100, 258, 416};

// Shared by all windows of this class, not held by one of them; copyIn reads it at the start of
// each copy, so a change applies from the next copy on.
int progressDelay = 400;

using ui::look::verdana;

// Turns a slot index into the two-digit suffix of the object names: slot 0 gives "01", slot 2
// gives "03".
QString number(int slot) { return QString::number(slot + 1).rightJustified(2, QLatin1Char('0')); }
// Numbers the two headings of a slot in one run through the window: slot 0 has 01 and 02, slot 1
// has 03 and 04, and slot 2 with second = 1 gives 2 * 2 + 1 + 1 = "06".
QString pairNumber(int slot, int second)
{
    return QString::number(slot * 2 + 1 + second).rightJustified(2, QLatin1Char('0'));
}

QLabel* head(QWidget* parent, const QString& name, const QString& text, const QRect& geometry)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    label->setFont(verdana(9, true));
    label->setStyleSheet(QStringLiteral("color: #0B2E59; background: transparent;"));
    return label;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& text, const QRect& geometry, bool primary)
{
    return ui::kit::button(parent, name, text, geometry,
                           primary ? ui::kit::ButtonRole::Main : ui::kit::ButtonRole::Other, 9);
}

} // namespace

// Builds the slots before wiring them, because the connections use the pointers that buildSlot
// stores and look up the remaining buttons by object name.
TfrmAllegaCartella::TfrmAllegaCartella(QWidget* owner) : ui::DialogForm(owner)
{
    setUpDialog(QStringLiteral("TfrmAllegaCartella"), caption, clientSize);
    setGradient(formTop, Qt::white);
    setFont(verdana(9, false));

    auto* logo = new ui::Picture(QStringLiteral(":/output/allega_logo.svg"), this);
    logo->setObjectName(QStringLiteral("imgLogo"));
    logo->setGeometry(0, 0, clientSize.width(), 86);

    for (int slot = 0; slot < 3; ++slot)
        buildSlot(slot, slotTops[slot]);

    QPushButton* annulla = button(this, QStringLiteral("btnAnnulla"), cancelText, QRect(375, 586, 150, 36), false);
    QPushButton* applica = button(this, QStringLiteral("btnApplica"), applyText, QRect(535, 586, 170, 36), true);
    connect(annulla, &QPushButton::clicked, this, &TfrmAllegaCartella::btnAnnullaClick);
    connect(applica, &QPushButton::clicked, this, &TfrmAllegaCartella::btnApplicaClick);

    // Never shown: it keeps the caller word from fill() until btnApplicaClick reads it.
    lblMemory_ = new QLabel(this);
    lblMemory_->setObjectName(QStringLiteral("lblMemory"));
    lblMemory_->hide();

    using Handler = void (TfrmAllegaCartella::*)();
    // The four tables are indexed by slot, so entry n has to be the handler that passes n on; a
    // swapped entry would make one slot's button act on another.
    const Handler changed[3] = {&TfrmAllegaCartella::txtFile01Change, &TfrmAllegaCartella::txtFile02Change,
                                &TfrmAllegaCartella::txtFile03Change};
    const Handler browse[3] = {&TfrmAllegaCartella::btnSfoglia01Click, &TfrmAllegaCartella::btnSfoglia02Click,
                               &TfrmAllegaCartella::btnSfoglia03Click};
    const Handler open[3] = {&TfrmAllegaCartella::btnApri01Click, &TfrmAllegaCartella::btnApri02Click,
                             &TfrmAllegaCartella::btnApri03Click};
    const Handler clear[3] = {&TfrmAllegaCartella::imgCancella01Click, &TfrmAllegaCartella::imgCancella02Click,
                              &TfrmAllegaCartella::imgCancella03Click};
    for (int slot = 0; slot < 3; ++slot) {
        connect(txtFile_[slot], &QLineEdit::textChanged, this, changed[slot]);
        // The browse and clear buttons have no member pointer. The name built here must match the
        // one given in buildSlot, or findChild returns null and the button stays unconnected.
        connect(findChild<QPushButton*>(QStringLiteral("btnSfoglia") + number(slot)), &QPushButton::clicked, this,
                browse[slot]);
        connect(btnApri_[slot], &QPushButton::clicked, this, open[slot]);
        connect(findChild<ui::PictureButton*>(QStringLiteral("imgCancella") + number(slot)),
                &ui::PictureButton::clicked, this, clear[slot]);
    }
    // No button takes Enter: the window closes through its own two buttons only.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        // A push button inside a dialog is auto-default from the start, so both flags are cleared.
        // The loop has to come after the last button is created.
        b->setAutoDefault(false);
        b->setDefault(false);
    }
}

// Builds the panel of one slot and stores the pointers to its two boxes and its open button. The
// signals are connected later, in the constructor.
void TfrmAllegaCartella::buildSlot(int slot, int top)
{
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("panAllegato") + number(slot));
    panel->setGeometry(slotLeft, top, slotWidth, slotHeight);
    // The rule is tied to the panel's object name because QLabel is itself a QFrame: a bare QFrame
    // rule would also draw the border and gradient on the headings inside.
    panel->setStyleSheet(
        QStringLiteral("QFrame#%1 { border: 1px solid #7FA7CC; border-radius: 6px;"
                       " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #A8CAE5, stop:1 #FFFFFF); }")
            .arg(panel->objectName()));

    head(panel, QStringLiteral("lblCampo") + pairNumber(slot, 0), fileHeads[slot], QRect(15, 10, 400, 20));

    auto* file = new QLineEdit(panel);
    file->setObjectName(QStringLiteral("txtFile") + number(slot));
    file->setGeometry(15, 34, 440, 30);
    // The name can't be typed, only set by fill(), chooseFile() or clearFile(), so a newly chosen
    // name always belongs to a file the folder holds.
    file->setReadOnly(true);
    file->setFocusPolicy(Qt::NoFocus);
    file->setFont(verdana(10, true));
    file->setStyleSheet(
        QStringLiteral("QLineEdit { color: #6E6E6E; background: #F4F4F4; border: 1px solid #9FB3C8; border-radius: 3px;"
                       " padding: 0 4px; }"));
    txtFile_[slot] = file;

    auto* cancella = new ui::PictureButton(QStringLiteral(":/output/allega_cancella.svg"), panel);
    cancella->setObjectName(QStringLiteral("imgCancella") + number(slot));
    cancella->setGeometry(462, 37, 24, 24);
    cancella->setToolTip(QStringLiteral("Libera lo spazio del file allegato"));

    button(panel, QStringLiteral("btnSfoglia") + number(slot), browseText, QRect(496, 34, 96, 30), false);
    QPushButton* apri =
        button(panel, QStringLiteral("btnApri") + number(slot), openText, QRect(600, 34, 75, 30), false);
    // Must start disabled: textChanged is emitted only when the text differs, so filling an empty
    // box with an empty name would never call fileChanged.
    apri->setEnabled(false);
    btnApri_[slot] = apri;

    head(panel, QStringLiteral("lblCampo") + pairNumber(slot, 1), descriptionHeads[slot], QRect(15, 74, 400, 20));

    auto* description = new QLineEdit(panel);
    description->setObjectName(QStringLiteral("txtDesc") + number(slot));
    description->setGeometry(15, 98, 660, 36);
    description->setFont(verdana(12, true));
    // What the box shows is what the card's field can hold.
    description->setMaxLength(storage::attachmentNameCapacity);
    ui::acceptCodePageOnly(description);
    description->setStyleSheet(
        QStringLiteral("QLineEdit { color: #0B2E59; background: white; border: 1px solid #7FA7CC; border-radius: 3px;"
                       " padding: 0 4px; }"));
    txtDesc_[slot] = description;
}

// Loads the card's texts, trimmed. Setting a file name triggers textChanged, which enables or
// disables the slot's open button. Call it before the window runs: without a caller word that
// names an archive, applying yields nothing.
void TfrmAllegaCartella::fill(const QString& callerWord, const storage::AttachmentSlots& held)
{
    lblMemory_->setText(callerWord);
    for (int slot = 0; slot < 3; ++slot) {
        txtFile_[slot]->setText(storage::trimmed(held.files[slot]));
        txtDesc_[slot]->setText(storage::trimmed(held.descriptions[slot]));
    }
}

void TfrmAllegaCartella::setProgressDelay(int milliseconds) { progressDelay = milliseconds; }

// Follows every change of the box, whether from fill(), a new choice or a clearing, so no caller
// has to update the button itself. It tests only for a blank name; whether the file exists is
// checked on opening.
void TfrmAllegaCartella::fileChanged(int slot)
{
    btnApri_[slot]->setEnabled(!storage::isBlank(txtFile_[slot]->text()));
}

// Works in a fixed order: dialog, name check, source check, copy, and only then the box. Each
// early return leaves the slot with the file it had before.
void TfrmAllegaCartella::chooseFile(int slot)
{
    ui::FileDialogRequest request;
    request.title = dialogTitle;
    request.filter = dialogFilter;
    const QString chosen = ui::FileDialogs::open(this, request);
    if (chosen.isEmpty())
        return;

    // The slot names the file only once the folder holds it; a name the card
    // cannot store is refused before anything is copied.
    const QString name = storage::trimmed(QFileInfo(chosen).fileName());
    // Each refusal has its own message, so the user knows what to change in the name. An empty
    // name, possible when nothing is left after trimming, shares the message for names that are
    // not plain.
    switch (storage::classifyAttachmentName(name)) {
    case storage::AttachmentName::Plain:
        break;
    case storage::AttachmentName::TooLong:
        ui::Messages::warning(this, chosenNameTooLong);
        return;
    case storage::AttachmentName::OutsideCodePage:
        ui::Messages::warning(this, chosenNameOutsideCodePage);
        return;
    case storage::AttachmentName::Empty:
    case storage::AttachmentName::NotPlain:
        ui::Messages::warning(this, chosenNameNotPlain);
        return;
    }

    // False for a folder as well as for a file that has vanished since it was chosen, so no
    // progress window is created for either.
    if (!QFileInfo(chosen).isFile()) {
        ui::Messages::error(this, sourceUnreadable);
        return;
    }
    // No message is needed here on failure: copyIn has already told the user, or the user stopped
    // the copy.
    const std::optional<storage::AttachResult> held = copyIn(chosen, name);
    if (!held)
        return;
    // Takes the name the folder gave the file, which may differ from the chosen one; the card must
    // store this one for openFile to find the document later.
    txtFile_[slot]->setText(held->name);
    // Reusing the folder's own copy of these bytes needs no word; a copy put
    // beside a different file of the same name does.
    if (held->result == storage::CopyResult::Copied && held->name != name)
        ui::Messages::information(this, copiedUnderAnotherName.arg(held->name));
}

// Returns a result only for Copied and Reused, the two cases where the folder holds the file.
// Failures are reported here and become nullopt, so the caller has a single test to make.
std::optional<storage::AttachResult> TfrmAllegaCartella::copyIn(const QString& source, const QString& name)
{
    // A large file (a trailer of some gigabytes) copies for a while: its
    // progress shows, and the user may stop it, leaving nothing behind.
    auto progress = std::make_unique<QProgressDialog>(copying, cancelText, 0, 1000, this);
    progress->setObjectName(QStringLiteral("dlgCopia"));
    progress->setWindowTitle(caption);
    // For a modal progress dialog, setValue() also processes pending events. That is how a click
    // on cancel gets noticed while this function is busy copying.
    progress->setWindowModality(Qt::WindowModal);
    progress->setMinimumDuration(progressDelay);
    // With the defaults, reaching 1000 would reset and hide the dialog although attachFile may not
    // have returned yet. It stays until it is destroyed below.
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    // Qt expects the first value to be the minimum; the wait before the dialog appears is measured
    // from the start of the work.
    progress->setValue(0);

    const storage::AttachResult result = storage::attachFile(source, name, [&progress](qint64 done, qint64 total) {
        // Byte counts can exceed an int, so progress is scaled to thousandths, multiplying first
        // in 64 bits: 3 GB of 4 GB gives 750. An empty file has total 0 and goes straight to 1000,
        // avoiding a division by zero.
        progress->setValue(total > 0 ? int(done * 1000 / total) : 1000);
        // The return value tells attachFile whether to go on; false asks it to stop.
        return !progress->wasCanceled();
    });
    // Resets the pointer, not the dialog: the progress window is destroyed before any message box
    // opens over this window.
    progress.reset();

    switch (result.result) {
    case storage::CopyResult::Copied:
    case storage::CopyResult::Reused:
        return result;
    // Stopping was the user's own choice, so no message follows.
    case storage::CopyResult::Cancelled:
        break;
    case storage::CopyResult::InvalidName:
        ui::Messages::warning(this, chosenNameNotPlain);
        break;
    case storage::CopyResult::SourceUnreadable:
        ui::Messages::error(this, sourceUnreadable);
        break;
    case storage::CopyResult::FolderUnavailable:
        ui::Messages::error(this, folderUnavailable);
        break;
    case storage::CopyResult::WriteFailed:
        ui::Messages::error(this, writeFailed);
        break;
    }
    return std::nullopt;
}

// Locates the document anew on each click, since the name may come from an old card and the file
// may have left the folder in the meantime.
void TfrmAllegaCartella::openFile(int slot)
{
    // A stored name comes from a card record: only a plain file name of the
    // attachments folder is ever handed to the system.
    const QString name = storage::trimmed(txtFile_[slot]->text());
    const storage::AttachmentLocation location = storage::locateAttachment(name);
    switch (location.state) {
    // Both states mean that the name does not lead to a file inside the folder, so nothing is
    // opened and one message serves for the two.
    case storage::StoredAttachment::InvalidName:
    case storage::StoredAttachment::LeadsOutside:
        ui::Messages::warning(this, invalidStoredName);
        return;
    case storage::StoredAttachment::Missing:
        ui::Messages::warning(this, documentMissing.arg(name));
        return;
    case storage::StoredAttachment::Present:
        break;
    }
    // The system only says whether the opener started, not how the program it
    // started fares with the file.
    if (!TMisc::Open(location.path))
        ui::Messages::warning(this, openerFailed.arg(name));
}

// Frees the slot only in the window: the description keeps its text and the copy in the folder is
// not deleted. The text change disables the open button.
void TfrmAllegaCartella::clearFile(int slot) { txtFile_[slot]->clear(); }

// Collects the six texts, but only when the caller word names an archive. With another word the
// window still closes as accepted while applied_ stays empty, which editAttachments passes on as
// nullopt, just like a cancel.
void TfrmAllegaCartella::btnApplicaClick()
{
    applied_.reset();
    if (storage::archiveKindOfCallerWord(storage::trimmed(lblMemory_->text()))) {
        // Index n of both arrays is the same slot, so a file and its description stay paired as in
        // fill().
        storage::AttachmentSlots texts;
        for (int slot = 0; slot < 3; ++slot) {
            texts.files[slot] = storage::trimmed(txtFile_[slot]->text());
            texts.descriptions[slot] = storage::trimmed(txtDesc_[slot]->text());
        }
        applied_ = texts;
    }
    accept();
}

// Drops the texts only. A file copied in since the window opened stays in the folder, as the copy
// was made at the moment of choosing.
void TfrmAllegaCartella::btnAnnullaClick()
{
    applied_.reset();
    reject();
}

namespace output {

// Creates a window for this one call and destroys it on return. nullopt means that the card must
// keep its slots, whereas six empty texts are a valid result that clears them.
std::optional<storage::AttachmentSlots> editAttachments(QWidget* owner, const QString& callerWord,
                                                        const storage::AttachmentSlots& held)
{
    auto window = std::make_unique<TfrmAllegaCartella>(owner);
    window->fill(callerWord, held);
    if (window->runModal() != QDialog::Accepted)
        return std::nullopt;
    // applied() returns a copy, so the result outlives the window.
    return window->applied();
}

} // namespace output
