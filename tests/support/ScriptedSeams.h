#pragma once
// Test responders for the modal seams: each records what was asked and answers
// as scripted, so no test ever waits on a modal window. Each is installed for
// the lifetime of the object and puts back the responder it found when it ends.
// A modal moment that no responder covers fails the test at once (the test
// runner sets LUMIVO_FAIL_UNSCRIPTED_MODALS).
#include "ui/Dialogs.h"
#include "ui/FileDialogs.h"
#include "ui/Messages.h"
#include "ui/OpenURL.h"
#include "ui/Printing.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

class QDialog;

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
    ui::Messages::Responder previous_;
};

class ScriptedFileDialogs {
public:
    ScriptedFileDialogs();
    ~ScriptedFileDialogs();

    // Paths returned in order, as the dialog returns them; an empty path (or
    // none left) means Cancel.
    void answerNext(const QString& path) { answers_.append(ui::FileDialogChoice(path)); }
    // A name as the user typed it, with the type chosen among the request's
    // filter pairs (counted from 0): a save gives a name without an extension
    // the extension of that type, as the dialog does.
    void answerNext(const QString& typed, int filter) { answers_.append(ui::FileDialogChoice(typed, filter)); }
    const QList<ui::FileDialogRequest>& asked() const { return asked_; }

private:
    QList<ui::FileDialogRequest> asked_;
    QList<ui::FileDialogChoice> answers_;
    ui::FileDialogs::Responder previous_;
};

// Our own dialogs: each script receives the live dialog (shown, not modal),
// drives it with QTest and returns its result code. A dialog that arrives when
// no script is left fails the test.
class ScriptedDialogs {
public:
    using Script = std::function<int(QDialog& dialog)>;
    ScriptedDialogs();
    ~ScriptedDialogs();

    void next(Script script) { scripts_.append(std::move(script)); }
    // The object names of the dialogs run, in order.
    const QStringList& shown() const { return shown_; }

private:
    QList<Script> scripts_;
    QStringList shown_;
    ui::Dialogs::Responder previous_;
};

// The document opener: records every URL handed to the system and answers true
// (or what answerNext said).
class ScriptedOpener {
public:
    ScriptedOpener();
    ~ScriptedOpener();

    void answerNext(bool opened) { answers_.append(opened); }
    const QList<QUrl>& opened() const { return opened_; }

private:
    QList<QUrl> opened_;
    QList<bool> answers_;
    TMisc::Responder previous_;
};

// The printer and the print preview: each job is rendered into a PDF file in
// `folder` (job1.pdf, job2.pdf...) and recorded. answerNext(false) makes the
// next job behave as a cancelled print dialog: nothing is rendered.
class ScriptedPrinting {
public:
    explicit ScriptedPrinting(const QString& folder);
    ~ScriptedPrinting();

    void answerNext(bool print) { answers_.append(print); }
    const QList<ui::PrintJob>& jobs() const { return jobs_; }
    const QStringList& pdfs() const { return pdfs_; } // one per rendered job

private:
    QString folder_;
    QList<ui::PrintJob> jobs_;
    QStringList pdfs_;
    QList<bool> answers_;
    ui::Printing::Responder previous_;
};

// The real print path with only the print dialog scripted: every job gets a
// printer in PDF mode writing to `folder` (print1.pdf, print2.pdf...), and each
// print dialog is answered in order: a chosen page range ("2-4", "1,3"; empty
// for every page) or Cancel. With no answer left the dialog prints every page.
// refuseNext() hands the next job a printer that refuses one page setting, as a
// printer with margins of its own refuses a full-page A4 sheet.
class ScriptedPrintDialog {
public:
    enum class Refusal { None, PageSize, Orientation, Margins };

    explicit ScriptedPrintDialog(const QString& folder);
    ~ScriptedPrintDialog();

    void chooseNext(const QString& pageRanges) { answers_.append(pageRanges); }
    void cancelNext()
    {
        answers_.append(QString());
        cancels_.append(int(answers_.size()) - 1);
    }
    void refuseNext(Refusal refusal) { refusals_.append(refusal); }

    const QList<ui::PrintDialogRequest>& asked() const { return asked_; }
    const QStringList& pdfs() const { return pdfs_; } // one per printer handed out

private:
    QString folder_;
    QList<ui::PrintDialogRequest> asked_;
    QStringList answers_;
    QList<int> cancels_;
    int answered_ = 0;
    QList<Refusal> refusals_;
    QStringList pdfs_;
    ui::Printing::DialogResponder previousDialog_;
    ui::Printing::PrinterSource previousSource_;
};

// Renders a job into a PDF file; false when the job's renderer failed.
bool renderToPdf(const ui::PrintJob& job, const QString& path);

} // namespace testing
