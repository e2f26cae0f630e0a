// What the card editor does: its commands, the partner windows it opens and
// the Enter cycle. The window is built in CardEditorWindow.cpp, the card bound
// to its record in CardEditorBinding.cpp.
#include "editor/CardEditor.h"

#include "editor/Trova.h"
#include "output/AllegaCartella.h"
#include "output/CardSheet.h"
#include "output/CollectionView.h"
#include "output/Export.h"
#include "output/Slideshow.h"
#include "storage/ArchiveMessages.h"
#include "storage/TextCodec.h"
#include "ui/FileDialogs.h"
#include "ui/Guida.h"
#include "ui/Messages.h"
#include "ui/PictureButton.h"
#include "ui/PictureFrame.h"
#include "ui/Zoom.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace editor {
namespace {

// The texts of the two photo dialogs, the same in every card editor.
const QString loadPhotoTitle = QStringLiteral("Selezionare un file di immagine in formato Jpeg o Bitmap.");
const QString loadPhotoFilter =
    QStringLiteral("Immagine JPEG (*.jpg; *.jpeg)|*.jpg;*.jpeg|Immagine Bitmap (*.bmp)|*.bmp");
const QString savePhotoTitle = QStringLiteral("Selezionare la cartella in cui si desidera salvare il file Jpeg.");
const QString savePhotoFilter = QStringLiteral("File Jpeg (*.jpg)|*.jpg");
const QString savePhotoName = QStringLiteral("Foto.jpg");

const QString photoNotLoaded = QStringLiteral(
    "Attenzione: il file selezionato non contiene un'immagine JPEG o Bitmap leggibile. La foto attuale non è "
    "stata modificata.");
const QString photoTooLarge = QStringLiteral(
    "Attenzione: l'immagine contenuta nel file selezionato è troppo grande per essere caricata. La foto attuale non "
    "è stata modificata.");
const QString photoNotWritten =
    QStringLiteral("Non è stato possibile salvare la foto nel file indicato. La foto attuale non è stata modificata.");
const QString photoFileExists = QStringLiteral("Il file %1 esiste già.\r\n\r\nSi desidera sostituirlo?");

} // namespace

// ---- handlers ---------------------------------------------------------------

void CardEditor::FormShow() { clearCard(); }

void CardEditor::cmdNuovoClick() { clearCard(); }

void CardEditor::cmdDuplicaClick()
{
    if (storage::isBlank(lblPosizione_->text())) {
        ui::Messages::warning(this, storage::messages::duplicateUnsaved);
        return;
    }
    for (const QString& name : std::as_const(descriptor_.hiddenLabels))
        if (QLabel* l = labels_.value(name))
            l->clear();
    lblPosizione_->clear();
    showBlankPicture();
    if (QLineEdit* first = firstBox())
        first->setFocus();
    ui::Messages::information(this, storage::messages::duplicateReady);
}

void CardEditor::cmdSalvaClick()
{
    btnFocus_->setFocus();
    for (const RequiredField& required : std::as_const(descriptor_.required)) {
        QLineEdit* b = box(required.control);
        if (b && storage::isBlank(b->text())) {
            ui::Messages::warning(this, required.warning);
            b->setFocus();
            return;
        }
    }

    const storage::SaveOutcome outcome = storage::save(archivePath(), cardFromScreen(), lblPosizione_->text());
    if (outcome.result == storage::SaveOutcome::Result::AccessError) {
        ui::Messages::error(this, storage::messages::accessError());
        return;
    }
    lblPosizione_->setText(QString::number(outcome.position));
    // Every stored card has a photo file: the blank picture when none was loaded.
    // A stored photo that could not be shown is left untouched rather than
    // replaced by the placeholder that stands in for it.
    const bool photoWritten =
        keepStoredPhoto_ || storage::writePhoto(photoNaming().path(outcome.position), imgFoto_->image());
    cardSaved(outcome.position);
    if (!photoWritten) {
        // The frame keeps the picture, so another Salva can still store it.
        ui::Messages::error(this, storage::messages::photoNotSaved);
        return;
    }
    ui::Messages::information(this, outcome.result == storage::SaveOutcome::Result::Overwritten
                                        ? storage::messages::cardSaved
                                        : storage::messages::cardInserted);
}

void CardEditor::browseTo(storage::BrowseMove move)
{
    const storage::BrowseOutcome outcome =
        storage::browse(archivePath(), *descriptor_.layout(), move, lblPosizione_->text());
    switch (outcome.result) {
    case storage::BrowseOutcome::Result::Read:
        if (outcome.card)
            showCard(*outcome.card, outcome.position);
        break;
    case storage::BrowseOutcome::Result::Empty:
        if (outcome.clearPosition)
            lblPosizione_->clear();
        ui::Messages::information(this, storage::messages::emptyArchive);
        break;
    case storage::BrowseOutcome::Result::AccessError:
        ui::Messages::error(this, storage::messages::accessError());
        break;
    case storage::BrowseOutcome::Result::Nothing:
        break;
    }
}

void CardEditor::cmdPrimoClick() { browseTo(storage::BrowseMove::First); }
void CardEditor::cmdIndietroClick() { browseTo(storage::BrowseMove::Previous); }
void CardEditor::cmdAvantiClick() { browseTo(storage::BrowseMove::Next); }
void CardEditor::cmdUltimoClick() { browseTo(storage::BrowseMove::Last); }

void CardEditor::btnCaricaFotoClick()
{
    ui::FileDialogRequest request;
    request.title = loadPhotoTitle;
    request.filter = loadPhotoFilter;
    const QString path = ui::FileDialogs::open(this, request);
    if (path.isEmpty())
        return;
    // A picture that is not loaded leaves the one on screen as it is.
    const storage::PictureFile loaded = storage::loadPictureFile(path);
    switch (loaded.result) {
    case storage::PictureFile::Result::Loaded:
        showPicture(loaded.picture);
        break;
    case storage::PictureFile::Result::TooLarge:
        ui::Messages::warning(this, photoTooLarge);
        break;
    case storage::PictureFile::Result::Unreadable:
        ui::Messages::warning(this, photoNotLoaded);
        break;
    }
}

void CardEditor::btnSalvaFotoClick()
{
    ui::FileDialogRequest request;
    request.title = savePhotoTitle;
    request.filter = savePhotoFilter;
    request.proposedName = savePhotoName;
    request.defaultSuffix = QStringLiteral("jpg");
    request.confirmOverwrite = true;
    // A picture written over another card's photo, or over an archive, would
    // take that card's place.
    request.refuse = ui::refuseCatalogueFiles();
    const QString chosen = ui::FileDialogs::save(this, request);
    if (chosen.isEmpty())
        return;
    // Always a JPEG, under a name that says so: "J.Lo" becomes "J.Lo.jpg". The
    // dialog asked about the name it was given, so a file under the longer name
    // is only replaced when the user says so.
    const QString path = storage::withJpegExtension(chosen);
    if (const QString refusal = ui::refuseCatalogueFiles()(path); !refusal.isEmpty()) {
        ui::Messages::error(this, refusal);
        return;
    }
    if (path != chosen && QFileInfo::exists(path)
        && !ui::Messages::confirm(this, photoFileExists.arg(QFileInfo(path).fileName()), ui::Answer::No))
        return;
    if (!storage::writeJpegFile(path, imgFoto_->image()))
        ui::Messages::error(this, photoNotWritten); // the frame keeps its picture
}

void CardEditor::btnCancFotoClick() { showBlankPicture(); }

void CardEditor::cmdEsciClick() { close(); }

// ---- partner windows ----------------------------------------------------------

void CardEditor::cmdTrovaClick()
{
    if (descriptor_.search)
        openSearch(*this);
}

void CardEditor::cmdFileClick()
{
    if (const std::optional<storage::AttachmentSlots> chosen =
            output::editAttachments(this, descriptor_.identity().callerWord, attachments()))
        setAttachments(*chosen);
}

void CardEditor::cmdAnteprimaClick()
{
    if (descriptor_.previewWindow)
        output::showCardSheet(this, *descriptor_.previewWindow, cardFromScreen(), imgFoto_->image(),
                              label(QStringLiteral("lblNome"))->text());
}

void CardEditor::cmdStampaClick()
{
    if (descriptor_.printWindow)
        output::showCardSheet(this, *descriptor_.printWindow, cardFromScreen(), imgFoto_->image(),
                              label(QStringLiteral("lblNome"))->text());
}

void CardEditor::cmdEsportaClick()
{
    if (descriptor_.exportWindow)
        output::exportArchive(this, *descriptor_.exportWindow, archive());
}

void CardEditor::cmdSlideshowClick()
{
    if (descriptor_.slideshow)
        output::runSlideshow(this, *descriptor_.slideshow, archive());
}

void CardEditor::cmdGuidaClick() { ui::showHelp(this, descriptor_.helpTopic); }

void CardEditor::btnCollezioneClick()
{
    if (!descriptor_.collectionView)
        return;
    const storage::Archive shown = archive();
    // A card is loaded only into the archive the window shows: the editor may
    // have moved to another collection meanwhile.
    collectionWindow_ =
        output::showCollection(this, *descriptor_.collectionView, shown, [this, shown](qint64 position) {
            if (archivePath() != shown.path)
                return;
            if (const std::optional<storage::Record> card =
                    storage::readCard(shown.path, *descriptor_.layout(), position))
                showCard(*card, position);
            else
                ui::Messages::error(this, storage::messages::accessError());
            raise();
            activateWindow();
        });
}

void CardEditor::hideEvent(QHideEvent* event)
{
    // The window of the whole archive goes with the editor.
    if (collectionWindow_)
        collectionWindow_->close();
    ui::Form::hideEvent(event);
}

void CardEditor::btnZoomFotoClick() { ui::showZoom(this, imgFoto_->image()); }

void CardEditor::btnFocusClick()
{
    if (QLineEdit* b = box(descriptor_.focusButtonTrims))
        b->setText(storage::trimmed(b->text()));
}

// ---- Enter cycle ------------------------------------------------------------

bool CardEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (auto* b = qobject_cast<QLineEdit*>(watched)) {
                moveFocusAlongCycle(b);
                return true; // Enter only moves on: it never saves
            }
        }
    }
    return ui::Form::eventFilter(watched, event);
}

void CardEditor::moveFocusAlongCycle(QLineEdit* from)
{
    const int at = int(cycle_.indexOf(from));
    if (at < 0 || cycle_.isEmpty())
        return;
    cycle_[(at + 1) % cycle_.size()]->setFocus(Qt::TabFocusReason);
}

} // namespace editor
