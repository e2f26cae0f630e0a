/*
 * Puts scripted answers in the place of modal windows. Each constructor keeps the current
 * responder and sets a lambda that records the request and takes the next scripted answer, or a
 * default when none is left; the destructor puts the kept responder back, so nested objects must
 * end in the reverse order of their making. The lambdas hold this, so an object must stay in place
 * while installed. ScriptedPrinting replaces the whole print step, while ScriptedPrintDialog
 * supplies the printer and answers the dialog.
 */
#include "support/ScriptedSeams.h"

#include <QDialog>
#include <QDir>
#include <QPageRanges>
#include <QPdfWriter>
#include <QPrinter>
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
        return answers_.isEmpty() ? ui::FileDialogChoice() : answers_.takeFirst();
    });
}

ScriptedFileDialogs::~ScriptedFileDialogs() { ui::FileDialogs::setResponder(previous_); }

ScriptedDialogs::ScriptedDialogs() : previous_(ui::Dialogs::responder())
{
    ui::Dialogs::setResponder([this](QDialog& dialog) {
        shown_.append(dialog.objectName());
        if (scripts_.isEmpty()) {
            // qFail records the failure but does not leave this function, so Rejected is returned
            // to let the caller go on.
            QTest::qFail(qPrintable(QStringLiteral("unscripted dialog ") + dialog.objectName()), __FILE__, __LINE__);
            return int(QDialog::Rejected);
        }
        // The script leaves the queue before it runs, so a further dialog opened while it runs
        // gets the next script and not this one again.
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
        // The number counts the jobs asked for, cancelled ones included: when the first of two is
        // cancelled, the second is job2.pdf and pdfs_ holds one path. The entries of jobs_ and
        // pdfs_ therefore need not match by index.
        const QString path = QDir(folder_).filePath(QStringLiteral("job%1.pdf").arg(jobs_.size()));
        const bool ok = renderToPdf(job, path);
        pdfs_.append(path);
        return ok;
    });
}

ScriptedPrinting::~ScriptedPrinting() { ui::Printing::setResponder(previous_); }

namespace {
// A printer that refuses one page setting, as a real one does when the sheet
// asks for less margin than its hardware leaves or a paper it does not hold.
class RefusingPrinter : public QPrinter {
public:
    explicit RefusingPrinter(ScriptedPrintDialog::Refusal refusal)
        : QPrinter(QPrinter::HighResolution), refusal_(refusal)
    {
    }

    // A refusal returns false without reaching QPrinter, so the page size set before stays in
    // force; the next two overrides work the same way.
    bool setPageSize(const QPageSize& size) override
    {
        return refusal_ != ScriptedPrintDialog::Refusal::PageSize && QPrinter::setPageSize(size);
    }
    bool setPageOrientation(QPageLayout::Orientation orientation) override
    {
        return refusal_ != ScriptedPrintDialog::Refusal::Orientation && QPrinter::setPageOrientation(orientation);
    }
    bool setPageMargins(const QMarginsF& margins, QPageLayout::Unit units) override
    {
        return refusal_ != ScriptedPrintDialog::Refusal::Margins && QPrinter::setPageMargins(margins, units);
    }
    bool setPageLayout(const QPageLayout& layout) override
    {
        // A whole layout carries size, orientation and margins together, so a refusal of one of
        // them refuses it all.
        return refusal_ == ScriptedPrintDialog::Refusal::None && QPrinter::setPageLayout(layout);
    }

private:
    ScriptedPrintDialog::Refusal refusal_;
};
} // namespace

ScriptedPrintDialog::ScriptedPrintDialog(const QString& folder)
    : folder_(folder), previousDialog_(ui::Printing::dialogResponder()), previousSource_(ui::Printing::printerSource())
{
    ui::Printing::setPrinterSource([this]() -> std::unique_ptr<QPrinter> {
        const Refusal refusal = refusals_.isEmpty() ? Refusal::None : refusals_.takeFirst();
        auto printer = std::make_unique<RefusingPrinter>(refusal);
        printer->setOutputFormat(QPrinter::PdfFormat);
        // The path joins pdfs_ below before the dialog is answered, so a printer whose dialog is
        // then cancelled still uses up a number.
        const QString path = QDir(folder_).filePath(QStringLiteral("print%1.pdf").arg(pdfs_.size() + 1));
        printer->setOutputFileName(path);
        pdfs_.append(path);
        return printer;
    });
    ui::Printing::setDialogResponder([this](QPrinter& printer, const ui::PrintDialogRequest& request) {
        asked_.append(request);
        // Answers are not removed but found by the dialog's number, counted from 0, which cancels_
        // uses too. chooseNext("2-4") and then cancelNext() leave "2-4" and an empty text in
        // answers_ and 1 in cancels_: dialog 0 prints pages 2 to 4, dialog 1 is cancelled.
        const int n = answered_++;
        if (cancels_.contains(n))
            return false;
        const QString ranges = n < answers_.size() ? answers_[n] : QString();
        if (ranges.isEmpty()) {
            printer.setPrintRange(QPrinter::AllPages);
        } else {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setPageRanges(QPageRanges::fromString(ranges));
        }
        return true;
    });
}

ScriptedPrintDialog::~ScriptedPrintDialog()
{
    ui::Printing::setDialogResponder(previousDialog_);
    ui::Printing::setPrinterSource(previousSource_);
}

} // namespace testing
