#include "ui/Printing.h"

#include "ui/Dialogs.h"

#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace ui {
namespace {
Printing::Responder& current()
{
    static Printing::Responder r;
    return r;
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
