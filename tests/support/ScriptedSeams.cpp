#include "support/ScriptedSeams.h"

namespace testing {

ScriptedMessages::ScriptedMessages()
{
    ui::Messages::setResponder([this](const ui::MessageRequest& request) {
        asked_.append(request);
        if (!answers_.isEmpty())
            return answers_.takeFirst();
        return request.kind == ui::MessageKind::Confirmation ? ui::Answer::Yes : ui::Answer::Ok;
    });
}

ScriptedMessages::~ScriptedMessages() { ui::Messages::setResponder({}); }

ScriptedFileDialogs::ScriptedFileDialogs()
{
    ui::FileDialogs::setResponder([this](const ui::FileDialogRequest& request) {
        asked_.append(request);
        return answers_.isEmpty() ? QString() : answers_.takeFirst();
    });
}

ScriptedFileDialogs::~ScriptedFileDialogs() { ui::FileDialogs::setResponder({}); }

} // namespace testing
