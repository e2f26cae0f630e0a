#include "people/PersonEditor.h"

#include "people/Filmografia.h"
#include "storage/CardBrowser.h"
#include "storage/TextCodec.h"
#include "ui/Messages.h"
#include "ui/PictureButton.h"

#include <QLabel>
#include <QLineEdit>

namespace people {

PersonEditor::PersonEditor(const PersonDescriptor& person, QWidget* parent)
    : editor::CardEditor(person.card, parent), person_(person)
{
    if (ui::PictureButton* b = button(QStringLiteral("btnFilmografia")))
        connect(b, &QAbstractButton::clicked, this, &PersonEditor::btnFilmografiaClick);
    connect(box(QStringLiteral("txtSesso")), &QLineEdit::textEdited, this, &PersonEditor::txtSessoTyping);
}

void PersonEditor::txtSessoTyping()
{
    QLineEdit* sex = box(QStringLiteral("txtSesso"));
    const QString folded = storage::upperAscii(storage::trimmed(sex->text()));
    if (folded != sex->text())
        sex->setText(folded);
}

void PersonEditor::btnFilmografiaClick()
{
    // The films are kept under the card number, so the card must be stored first.
    const std::optional<qint64> position = storage::parsePosition(positionLabel()->text());
    if (!position || *position < 1) {
        ui::Messages::warning(this, person_.filmographyNotStored);
        return;
    }
    // The stage name titles the window: the box on screen counts, not the stored card.
    QLineEdit* name = box(QStringLiteral("txtNome"));
    if (storage::isBlank(name->text())) {
        ui::Messages::warning(this, person_.filmographyNoName);
        name->setFocus();
        return;
    }
    openFilmography(*position, storage::trimmed(name->text()));
}

void PersonEditor::openFilmography(qint64 position, const QString& stageName)
{
    FilmographyWindow window(*person_.filmography, stageName, position, this);
    window.runModal();
}

} // namespace people
