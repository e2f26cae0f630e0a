#pragma once
// The one entry point for every message box. The program shows a real modal
// box; a test installs a responder that records the request and answers it.
#include <QString>
#include <functional>

class QWidget;

namespace ui {

enum class MessageKind { Information, Warning, Error, Confirmation, Plain };
enum class Answer { Ok, Cancel, Yes, No };

struct MessageRequest {
    MessageKind kind;
    QString text;
    // The button that Enter presses: OK, or Yes or No for a confirmation.
    Answer defaultAnswer = Answer::Ok;
};

class Messages {
public:
    using Responder = std::function<Answer(const MessageRequest&)>;

    // Information, warning and error boxes carry OK and Cancel; either only closes the box.
    static Answer information(QWidget* parent, const QString& text);
    static Answer warning(QWidget* parent, const QString& text);
    static Answer error(QWidget* parent, const QString& text);
    // Yes and No; true unless the answer was No. Yes is the default button unless
    // defaultAnswer is Answer::No (a question whose Yes cannot be undone).
    static bool confirm(QWidget* parent, const QString& text, Answer defaultAnswer = Answer::Yes);
    // A plain box with OK only.
    static void plain(QWidget* parent, const QString& text);

    static Answer show(QWidget* parent, MessageKind kind, const QString& text);
    static Answer show(QWidget* parent, const MessageRequest& request);

    // Installs a responder in place of the real boxes; an empty one restores them.
    static void setResponder(Responder responder);
    static Responder responder();
};

QString messageTitle(MessageKind kind);

} // namespace ui
