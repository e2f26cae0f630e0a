#include "ui/Printing.h"

#include "ui/Dialogs.h"

#include <QAction>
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

// The preview shows the prepared pages read-only: its tool bar keeps the zoom
// and print commands, gains full screen and close, and loses what would change
// the page (orientation, page setup); it opens at 100 %.
void setUpPreview(QPrintPreviewDialog& preview)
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
} // namespace

QPageLayout Printing::pageLayout(QPageLayout::Orientation orientation)
{
    return QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

bool Printing::run(QWidget* parent, const PrintJob& job)
{
    if (current())
        return current()(job);
    failIfUnscripted("print", job.documentName);

    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(job.documentName);
    printer.setFullPage(true);
    // The orientation is set on every job, whatever a previous job left.
    printer.setPageLayout(pageLayout(job.orientation));

    if (job.preview) {
        QPrintPreviewDialog preview(&printer, parent);
        preview.setWindowTitle(job.documentName);
        setUpPreview(preview);
        bool drawn = true;
        QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                         [&](QPrinter* target) { drawn = job.render(*target) && drawn; });
        preview.exec();
        return drawn;
    }

    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(job.documentName);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    printer.setPageLayout(pageLayout(job.orientation));
    return job.render(printer);
}

void Printing::setResponder(Responder r) { current() = std::move(r); }
Printing::Responder Printing::responder() { return current(); }

} // namespace ui
