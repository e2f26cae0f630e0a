#pragma once
// Test responders for the modal seams: each records what was asked and answers
// as scripted, so no test ever waits on a modal window. Installed for the
// lifetime of the object.
#include "ui/FileDialogs.h"
#include "ui/Messages.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace testing {

class ScriptedMessages {
public:
    ScriptedMessages();
    ~ScriptedMessages();

    // Answers given in order; when none is left, Ok (or Yes for a confirmation).
    void answerNext(ui::Answer answer) { answers_.append(answer); }

    const QList<ui::MessageRequest>& asked() const { return asked_; }
    int count() const { return int(asked_.size()); }
    QString lastText() const { return asked_.isEmpty() ? QString() : asked_.last().text; }
    ui::MessageKind lastKind() const { return asked_.last().kind; }
    void clear() { asked_.clear(); }

private:
    QList<ui::MessageRequest> asked_;
    QList<ui::Answer> answers_;
};

class ScriptedFileDialogs {
public:
    ScriptedFileDialogs();
    ~ScriptedFileDialogs();

    // Paths returned in order; an empty path (or none left) means Cancel.
    void answerNext(const QString& path) { answers_.append(path); }
    const QList<ui::FileDialogRequest>& asked() const { return asked_; }

private:
    QList<ui::FileDialogRequest> asked_;
    QStringList answers_;
};

} // namespace testing
