/*
 * Turns a message request into an answer, taken either from an installed responder or from a modal
 * QMessageBox. The short forms build a MessageRequest and meet in the second show, which asks the
 * responder first and builds a box only when there is none. The responder sits in one static slot
 * shared by the whole process, so setting it changes how later messages are answered, whatever
 * their kind or parent.
 */
#include "ui/Messages.h"

#include "ui/Dialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace ui {
namespace {
Messages::Responder& current()
{
    static Messages::Responder r;
    return r;
}

QMessageBox::Icon iconFor(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Information:
        return QMessageBox::Information;
    case MessageKind::Warning:
        return QMessageBox::Warning;
    case MessageKind::Error:
        return QMessageBox::Critical;
    case MessageKind::Confirmation:
        return QMessageBox::Question;
    case MessageKind::Plain:
        return QMessageBox::NoIcon;
    }
    return QMessageBox::NoIcon;
}
} // namespace

QString messageTitle(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Information:
        return QStringLiteral("Informazione");
    case MessageKind::Warning:
        return QStringLiteral("Avviso");
    case MessageKind::Error:
        return QStringLiteral("Errore");
    case MessageKind::Confirmation:
        return QStringLiteral("Conferma");
    case MessageKind::Plain:
        return QStringLiteral("Lumivo");
    }
    return QStringLiteral("Lumivo");
}

Answer Messages::show(QWidget* parent, MessageKind kind, const QString& text)
{
    return show(parent, MessageRequest {kind, text, kind == MessageKind::Confirmation ? Answer::Yes : Answer::Ok});
}

Answer Messages::show(QWidget* parent, const MessageRequest& request)
{
    // An empty std::function tests false, which is how "no responder" is told. The responder's
    // answer goes back as it is, without a check that it suits the kind.
    if (current())
        return current()(request);
    const MessageKind kind = request.kind;
    const QString& text = request.text;
    failIfUnscripted("message box", text);

    QMessageBox box(iconFor(kind), messageTitle(kind), text, QMessageBox::NoButton, parent);
    // Without this Qt guesses the format, and a text holding something like <b> could be shown as
    // markup instead of literally.
    box.setTextFormat(Qt::PlainText);
    switch (kind) {
    case MessageKind::Confirmation: {
        QPushButton* yes = box.addButton(QStringLiteral("Sì"), QMessageBox::YesRole);
        QPushButton* no = box.addButton(QStringLiteral("No"), QMessageBox::NoRole);
        // Only No is tested, so a confirmation whose request leaves defaultAnswer at Ok gets Yes
        // as its default button.
        box.setDefaultButton(request.defaultAnswer == Answer::No ? no : yes);
        // Escape and the window's close button count as No, so neither way out gives consent.
        box.setEscapeButton(no);
        box.exec();
        // Buttons added by text and role make exec() return an opaque value, so the answer is read
        // from the button clicked.
        return box.clickedButton() == no ? Answer::No : Answer::Yes;
    }
    case MessageKind::Plain: {
        QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box.setDefaultButton(ok);
        box.setEscapeButton(ok);
        box.exec();
        return Answer::Ok;
    }
    // Information, Warning and Error end here; Escape gives Cancel.
    default: {
        QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        QPushButton* cancel = box.addButton(QStringLiteral("Annulla"), QMessageBox::RejectRole);
        box.setDefaultButton(ok);
        box.setEscapeButton(cancel);
        box.exec();
        return box.clickedButton() == ok ? Answer::Ok : Answer::Cancel;
    }
    }
}

Answer Messages::information(QWidget* parent, const QString& text)
{
    return show(parent, MessageKind::Information, text);
}
Answer Messages::warning(QWidget* parent, const QString& text) { return show(parent, MessageKind::Warning, text); }
Answer Messages::error(QWidget* parent, const QString& text) { return show(parent, MessageKind::Error, text); }
bool Messages::confirm(QWidget* parent, const QString& text, Answer defaultAnswer)
{
    return show(parent, MessageRequest {MessageKind::Confirmation, text, defaultAnswer}) != Answer::No;
}
void Messages::plain(QWidget* parent, const QString& text) { show(parent, MessageKind::Plain, text); }

void Messages::setResponder(Responder r) { current() = std::move(r); }
Messages::Responder Messages::responder() { return current(); }

} // namespace ui
