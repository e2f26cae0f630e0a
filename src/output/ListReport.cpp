#include "output/ListReport.h"

#include "output/core/ListReportPages.h"
#include "output/core/PagePainter.h"
#include "ui/Printing.h"

#include <QDate>
#include <QPagedPaintDevice>

namespace output {

bool printListReport(QWidget* parent, const QString& title, const QStringList& lines)
{
    ui::PrintJob job;
    job.documentName = listReportName;
    job.orientation = QPageLayout::Landscape;
    job.preview = false;
    // The date is taken when the pages are drawn, after the print dialog.
    job.render = [title, lines](QPagedPaintDevice& device) {
        return drawPages(device, listReportPages(title, lines, QDate::currentDate()));
    };
    return ui::Printing::run(parent, job);
}

} // namespace output
