// The card on screen and the record: every box and hidden label is bound to
// the record field of its name, the six hidden labels hold the attachment slots,
// and the archive with its photo naming is resolved from the descriptor's kind.
#include "editor/CardEditor.h"

#include "storage/TextCodec.h"
#include "ui/PictureButton.h"
#include "ui/PictureFrame.h"

#include <QLabel>
#include <QLineEdit>

namespace editor {

// ---- controls by name -----------------------------------------------------

QLineEdit* CardEditor::box(const QString& name) const { return boxes_.value(name); }

QLabel* CardEditor::label(const QString& name) const
{
    if (QLabel* l = labels_.value(name))
        return l;
    return findChild<QLabel*>(name);
}

ui::PictureButton* CardEditor::button(const QString& name) const
{
    if (ui::PictureButton* b = buttons_.value(name))
        return b;
    return findChild<ui::PictureButton*>(name);
}

QWidget* CardEditor::control(const QString& name) const
{
    if (name == objectName())
        return const_cast<CardEditor*>(this);
    return findChild<QWidget*>(name);
}

QLineEdit* CardEditor::firstBox() const { return cycle_.isEmpty() ? nullptr : cycle_.constFirst(); }

// ---- the archive ----------------------------------------------------------

storage::Archive CardEditor::archive() const
{
    if (!descriptor_.identity().perCollection)
        return storage::Archive::ofKind(descriptor_.archiveKind);
    // The collection handed over by the collection list: the full path in lblFile,
    // the name in lblNome exactly as the file carries it (trimmed, " Western" and
    // "Western" would share their photos though they are two collections).
    const QLabel* file = label(QStringLiteral("lblFile"));
    const QLabel* name = label(QStringLiteral("lblNome"));
    return storage::Archive::dvdCollection(file ? file->text() : QString(), name ? name->text() : QString());
}

QString CardEditor::archivePath() const { return archive().path; }

storage::PhotoNaming CardEditor::photoNaming() const { return archive().photos; }

// ---- attachment slots ---------------------------------------------------------

QStringList CardEditor::attachmentLabelNames()
{
    // The record's order: the three file names, then the three descriptions.
    return {QStringLiteral("lblFile01"), QStringLiteral("lblFile02"), QStringLiteral("lblFile03"),
            QStringLiteral("lblDesc01"), QStringLiteral("lblDesc02"), QStringLiteral("lblDesc03")};
}

storage::AttachmentSlots CardEditor::attachments() const
{
    const QStringList names = attachmentLabelNames();
    storage::AttachmentSlots held;
    for (int i = 0; i < 3; ++i) {
        if (const QLabel* f = labels_.value(names[i]))
            held.files[i] = storage::trimmed(f->text());
        if (const QLabel* d = labels_.value(names[3 + i]))
            held.descriptions[i] = storage::trimmed(d->text());
    }
    return held;
}

void CardEditor::setAttachments(const storage::AttachmentSlots& held)
{
    const QStringList names = attachmentLabelNames();
    for (int i = 0; i < 3; ++i) {
        if (QLabel* f = labels_.value(names[i]))
            f->setText(storage::trimmed(held.files[i]));
        if (QLabel* d = labels_.value(names[3 + i]))
            d->setText(storage::trimmed(held.descriptions[i]));
    }
}

// ---- record and boxes -----------------------------------------------------------

storage::Record CardEditor::cardFromScreen() const
{
    const storage::RecordLayout& layout = *descriptor_.layout();
    storage::Record card(layout);
    for (int i = 0; i < layout.fieldCount(); ++i) {
        const QString name = layout.name(i);
        if (const QLineEdit* b = box(name))
            card.setAt(i, storage::trimmed(b->text()));
        else if (const QLabel* l = labels_.value(name))
            card.setAt(i, storage::trimmed(l->text()));
    }
    return card;
}

void CardEditor::showCard(const storage::Record& card, qint64 position)
{
    const storage::RecordLayout& layout = card.layout();
    for (int i = 0; i < layout.fieldCount(); ++i) {
        const QString name = layout.name(i);
        const QString text = storage::trimmed(card.at(i));
        if (QLineEdit* b = box(name)) {
            b->setText(text);
            b->setCursorPosition(0);
        } else if (QLabel* l = labels_.value(name)) {
            l->setText(text);
        }
    }
    lblPosizione_->setText(QString::number(position));
    readPhotoOf(position);
    cardShown(position);
}

void CardEditor::showBlankPicture()
{
    imgFoto_->setImage(imgBianco_->image());
    keepStoredPhoto_ = false;
}

void CardEditor::showPicture(const QImage& picture)
{
    imgFoto_->setImage(picture);
    keepStoredPhoto_ = false;
}

void CardEditor::readPhotoOf(qint64 position)
{
    const storage::StoredPhoto stored = storage::readStoredPhoto(photoNaming().path(position));
    if (!stored.picture.isNull()) {
        showPicture(stored.picture);
        return;
    }
    showBlankPicture();
    // The placeholder stands in for a photo that is there but cannot be shown:
    // saving the card must leave that file as it is.
    keepStoredPhoto_ = stored.undecodable();
}

void CardEditor::clearCard()
{
    for (QLineEdit* b : std::as_const(boxes_))
        b->clear();
    for (const QString& name : std::as_const(descriptor_.hiddenLabels))
        if (QLabel* l = labels_.value(name))
            l->clear();
    showBlankPicture();
    lblPosizione_->clear();
    if (QLineEdit* first = firstBox())
        first->setFocus();
    cardCleared();
}

} // namespace editor
