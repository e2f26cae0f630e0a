#include "ui/Printing.h"

#include "ui/Dialogs.h"

#include <QAction>
#include <QPageRanges>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>

namespace ui {
namespace {
Printing::Responder& current()
{
    static Printing::Responder r;
    return r;
}

Printing::DialogResponder& currentDialog()
{
    static Printing::DialogResponder r;
    return r;
}

Printing::PrinterSource& currentSource()
{
    static Printing::PrinterSource s;
    return s;
}

std::unique_ptr<QPrinter> makePrinter()
{
    if (currentSource())
        if (std::unique_ptr<QPrinter> printer = currentSource()())
            return printer;
    return std::make_unique<QPrinter>(QPrinter::HighResolution);
}

// The print dialog, offering the job's pages as its range; the user's choice
// stays on the printer.
bool askPrintDialog(QWidget* parent, QPrinter& printer, const PrintJob& job)
{
    const PrintDialogRequest request {job.documentName, 1, std::max(1, job.pageCount)};
    if (currentDialog())
        return currentDialog()(printer, request);
    failIfUnscripted("print", job.documentName);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(job.documentName);
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange
                      | QAbstractPrintDialog::PrintCollateCopies | QAbstractPrintDialog::PrintShowPageSize);
    dialog.setMinMax(request.firstPage, request.lastPage);
    dialog.setFromTo(request.firstPage, request.lastPage);
    return dialog.exec() == QDialog::Accepted;
}

// The print dialog, then the chosen pages onto the chosen printer.
PrintResult printOn(QWidget* parent, QPrinter& printer, const PrintJob& job)
{
    // The dialog opens on A4 in the job's orientation where the default printer
    // takes it; whether the printer the user chose takes it is checked below.
    Printing::setUpPage(printer, job.orientation);
    if (!askPrintDialog(parent, printer, job))
        return PrintResult::Cancelled;
    if (!Printing::setUpPage(printer, job.orientation))
        return PrintResult::Failed;
    const QList<int> pages = Printing::chosenPages(printer, job.pageCount);
    if (pages.isEmpty()) // a range outside the document: nothing to print
        return PrintResult::Cancelled;
    if (!job.draw || !job.draw(printer, pages) || printer.printerState() == QPrinter::Error)
        return PrintResult::Failed;
    return PrintResult::Printed;
}

// The preview shows the prepared pages read-only: its tool bar keeps the zoom
// and print commands, gains full screen and close, and loses what would change
// the page (orientation, page setup); it opens at 100 %. Its print command goes
// through the same dialog and page set-up as printing without a preview.
void setUpPreview(QPrintPreviewDialog& preview, const std::function<void()>& print)
{
    if (auto* pages = preview.findChild<QPrintPreviewWidget*>()) {
        pages->setZoomMode(QPrintPreviewWidget::CustomZoom);
        pages->setZoomFactor(1.0);
    }
    auto* toolBar = preview.findChild<QToolBar*>();
    if (!toolBar)
        return;
    const QList<QAction*> actions = toolBar->actions();
    // fit width, fit page, separator, zoom factor, zoom out, zoom in ... print.
    constexpr int zoomCommands = 6;
    if (actions.size() > zoomCommands && actions.first()->objectName() == QLatin1String("fitWidthAction")) {
        for (int i = zoomCommands; i < actions.size() - 1; ++i)
            actions[i]->setVisible(false);
        for (QAction* fit : {actions[0], actions[1]}) // the 100 % zoom is neither
            fit->setChecked(false);
        QAction* printAction = actions.last();
        printAction->setObjectName(QStringLiteral("printAction"));
        printAction->disconnect(&preview);
        QObject::connect(printAction, &QAction::triggered, &preview, [print] { print(); });
    }
    toolBar->addSeparator();
    QAction* fullScreen = toolBar->addAction(QStringLiteral("Schermo intero"));
    fullScreen->setObjectName(QStringLiteral("fullScreenAction"));
    fullScreen->setCheckable(true);
    QObject::connect(fullScreen, &QAction::toggled, &preview,
                     [&preview](bool on) { on ? preview.showFullScreen() : preview.showNormal(); });
    QAction* close = toolBar->addAction(QStringLiteral("Chiudi"));
    close->setObjectName(QStringLiteral("closeAction"));
    QObject::connect(close, &QAction::triggered, &preview, &QDialog::reject);
}

PrintResult previewOn(QWidget* parent, QPrinter& printer, const PrintJob& job)
{
    // A printer that will not take the page fails before any preview opens.
    if (!Printing::setUpPage(printer, job.orientation))
        return PrintResult::Failed;
    failIfUnscripted("print preview", job.documentName);
    QPrintPreviewDialog preview(&printer, parent);
    preview.setWindowTitle(job.documentName);
    bool drawn = true;
    PrintResult result = PrintResult::Previewed;
    setUpPreview(preview, [&] {
        const PrintResult printed = printOn(&preview, printer, job);
        if (printed == PrintResult::Cancelled)
            return; // back to the preview
        result = printed;
        preview.accept();
    });
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&](QPrinter* target) { drawn = job.render(*target) && drawn; });
    preview.exec();
    return drawn ? result : PrintResult::Failed;
}
} // namespace

bool PrintJob::render(QPagedPaintDevice& device) const
{
    if (!draw)
        return false;
    QList<int> pages;
    for (int n = 1; n <= pageCount; ++n)
        pages.append(n);
    return draw(device, pages);
}

QPageLayout Printing::pageLayout(QPageLayout::Orientation orientation)
{
    return QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

bool Printing::setUpPage(QPrinter& printer, QPageLayout::Orientation orientation)
{
    // One setting at a time, each checked: a printer that takes the whole
    // layout in one call or not at all would leave its own paper in place
    // without a word when it refuses a single part of it.
    printer.setFullPage(true);
    if (!printer.fullPage())
        return false;
    if (!printer.setPageSize(QPageSize(QPageSize::A4)))
        return false;
    if (!printer.setPageOrientation(orientation))
        return false;
    if (!printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter))
        return false;
    const QPageLayout layout = printer.pageLayout();
    return layout.pageSize().isEquivalentTo(QPageSize(QPageSize::A4)) && layout.orientation() == orientation
           && layout.margins(QPageLayout::Millimeter).isNull();
}

QList<int> Printing::chosenPages(const QPrinter& printer, int pageCount)
{
    QList<int> pages;
    const bool range = printer.printRange() == QPrinter::PageRange && !printer.pageRanges().isEmpty();
    for (int n = 1; n <= pageCount; ++n)
        if (!range || printer.pageRanges().contains(n))
            pages.append(n);
    return pages;
}

PrintResult Printing::run(QWidget* parent, const PrintJob& job)
{
    if (current()) {
        // The stand-in answers yes or no; whether a no was a failure is told by
        // the drawing itself.
        const auto failed = std::make_shared<bool>(false);
        PrintJob watched = job;
        watched.draw = [failed, draw = job.draw](QPagedPaintDevice& device, const QList<int>& pages) {
            const bool drawn = draw && draw(device, pages);
            *failed = *failed || !drawn;
            return drawn;
        };
        if (current()(watched))
            return job.preview ? PrintResult::Previewed : PrintResult::Printed;
        return *failed ? PrintResult::Failed : PrintResult::Cancelled;
    }

    const std::unique_ptr<QPrinter> printer = makePrinter();
    printer->setDocName(job.documentName);
    return job.preview ? previewOn(parent, *printer, job) : printOn(parent, *printer, job);
}

void Printing::setResponder(Responder r) { current() = std::move(r); }
Printing::Responder Printing::responder() { return current(); }
void Printing::setDialogResponder(DialogResponder r) { currentDialog() = std::move(r); }
Printing::DialogResponder Printing::dialogResponder() { return currentDialog(); }
void Printing::setPrinterSource(PrinterSource s) { currentSource() = std::move(s); }
Printing::PrinterSource Printing::printerSource() { return currentSource(); }

} // namespace ui
