#include "support/ScriptedSeams.h"

#include <QDialog>
#include <QDir>
#include <QPdfWriter>
#include <QTest>

namespace testing {

ScriptedMessages::ScriptedMessages() : previous_(ui::Messages::responder())
{
    ui::Messages::setResponder([this](const ui::MessageRequest& request) {
        asked_.append(request);
        if (!answers_.isEmpty())
            return answers_.takeFirst();
        return request.kind == ui::MessageKind::Confirmation ? ui::Answer::Yes : ui::Answer::Ok;
    });
}

ScriptedMessages::~ScriptedMessages() { ui::Messages::setResponder(previous_); }

ScriptedFileDialogs::ScriptedFileDialogs() : previous_(ui::FileDialogs::responder())
{
    ui::FileDialogs::setResponder([this](const ui::FileDialogRequest& request) {
        asked_.append(request);
        return answers_.isEmpty() ? QString() : answers_.takeFirst();
    });
}

ScriptedFileDialogs::~ScriptedFileDialogs() { ui::FileDialogs::setResponder(previous_); }

ScriptedDialogs::ScriptedDialogs() : previous_(ui::Dialogs::responder())
{
    ui::Dialogs::setResponder([this](QDialog& dialog) {
        shown_.append(dialog.objectName());
        if (scripts_.isEmpty()) {
            QTest::qFail(qPrintable(QStringLiteral("unscripted dialog ") + dialog.objectName()), __FILE__, __LINE__);
            return int(QDialog::Rejected);
        }
        const Script script = scripts_.takeFirst();
        return script(dialog);
    });
}

ScriptedDialogs::~ScriptedDialogs() { ui::Dialogs::setResponder(previous_); }

ScriptedOpener::ScriptedOpener() : previous_(TMisc::responder())
{
    TMisc::setResponder([this](const QUrl& url) {
        opened_.append(url);
        return answers_.isEmpty() ? true : answers_.takeFirst();
    });
}

ScriptedOpener::~ScriptedOpener() { TMisc::setResponder(previous_); }

bool renderToPdf(const ui::PrintJob& job, const QString& path)
{
    QPdfWriter writer(path);
    writer.setResolution(300);
    writer.setTitle(job.documentName);
    writer.setPageLayout(ui::Printing::pageLayout(job.orientation));
    return job.render(writer);
}

ScriptedPrinting::ScriptedPrinting(const QString& folder) : folder_(folder), previous_(ui::Printing::responder())
{
    ui::Printing::setResponder([this](const ui::PrintJob& job) {
        jobs_.append(job);
        if (!answers_.isEmpty() && !answers_.takeFirst())
            return false;
        const QString path = QDir(folder_).filePath(QStringLiteral("job%1.pdf").arg(jobs_.size()));
        const bool ok = renderToPdf(job, path);
        pdfs_.append(path);
        return ok;
    });
}

ScriptedPrinting::~ScriptedPrinting() { ui::Printing::setResponder(previous_); }

} // namespace testing
