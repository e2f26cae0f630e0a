// The print module: the print dialog, the preview and the printer, loaded by
// the first print (ui/PrintModule.h).
#include "ui/PrintModule.h"

#include <QAction>
#include <QPageRanges>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>

namespace ui {
namespace {

// Puts the printer on full page, A4, the orientation and no margins, one
// setting at a time; false as soon as the printer refuses one of them.
bool setUpPage(QPrinter& printer, QPageLayout::Orientation orientation)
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

// The page numbers the printer was asked for in the print dialog, in order,
// among 1..pageCount: every page unless a page range was chosen.
QList<int> chosenPages(const QPrinter& printer, int pageCount)
{
    QList<int> pages;
    const bool range = printer.printRange() == QPrinter::PageRange && !printer.pageRanges().isEmpty();
    for (int n = 1; n <= pageCount; ++n)
        if (!range || printer.pageRanges().contains(n))
            pages.append(n);
    return pages;
}

std::unique_ptr<QPrinter> makePrinter(const PrintModuleRequest& request)
{
    if (request.printerSource)
        if (std::unique_ptr<QPrinter> printer = request.printerSource())
            return printer;
    return std::make_unique<QPrinter>(QPrinter::HighResolution);
}

// The print dialog, offering the job's pages as its range; the user's choice
// stays on the printer.
bool askPrintDialog(const PrintModuleRequest& request, QWidget* parent, QPrinter& printer, const PrintJob& job)
{
    const PrintDialogRequest range {job.documentName, 1, std::max(1, job.pageCount)};
    if (request.dialogResponder)
        return request.dialogResponder(printer, range);
    if (request.beforeModal)
        request.beforeModal("print", job.documentName);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(job.documentName);
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange
                      | QAbstractPrintDialog::PrintCollateCopies | QAbstractPrintDialog::PrintShowPageSize);
    dialog.setMinMax(range.firstPage, range.lastPage);
    dialog.setFromTo(range.firstPage, range.lastPage);
    return dialog.exec() == QDialog::Accepted;
}

// The print dialog, then the chosen pages onto the chosen printer.
PrintResult printOn(const PrintModuleRequest& request, QWidget* parent, QPrinter& printer, const PrintJob& job)
{
    // The dialog opens on A4 in the job's orientation where the default printer
    // takes it; whether the printer the user chose takes it is checked below.
    setUpPage(printer, job.orientation);
    if (!askPrintDialog(request, parent, printer, job))
        return PrintResult::Cancelled;
    if (!setUpPage(printer, job.orientation))
        return PrintResult::Failed;
    const QList<int> pages = chosenPages(printer, job.pageCount);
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

PrintResult previewOn(const PrintModuleRequest& request, QWidget* parent, QPrinter& printer, const PrintJob& job)
{
    // A printer that will not take the page fails before any preview opens.
    if (!setUpPage(printer, job.orientation))
        return PrintResult::Failed;
    if (request.beforeModal)
        request.beforeModal("print preview", job.documentName);
    QPrintPreviewDialog preview(&printer, parent);
    preview.setWindowTitle(job.documentName);
    bool drawn = true;
    PrintResult result = PrintResult::Previewed;
    setUpPreview(preview, [&] {
        const PrintResult printed = printOn(request, &preview, printer, job);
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
} // namespace ui

extern "C" Q_DECL_EXPORT ui::PrintResult lumivo_print_job(const ui::PrintModuleRequest& request)
{
    const ui::PrintJob& job = *request.job;
    const std::unique_ptr<QPrinter> printer = ui::makePrinter(request);
    printer->setDocName(job.documentName);
    return job.preview ? ui::previewOn(request, request.parent, *printer, job)
                       : ui::printOn(request, request.parent, *printer, job);
}
