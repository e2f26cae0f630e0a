#include "output/ListReport.h"

#include "output/core/ListReportPages.h"
#include "output/core/PagePainter.h"
#include "ui/Messages.h"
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
    // The pages are counted before the print dialog, which offers them as its
    // range; how many there are does not depend on the date.
    job.pageCount = int(listReportPages(title, lines, QDate::currentDate()).size());
    // The date is taken when the pages are drawn, after the print dialog.
    job.draw = [title, lines](QPagedPaintDevice& device, const QList<int>& chosen) {
        return drawPages(device, pagesNumbered(listReportPages(title, lines, QDate::currentDate()), chosen));
    };
    switch (ui::Printing::run(parent, job)) {
    case ui::PrintResult::Printed:
    case ui::PrintResult::Previewed:
        return true;
    case ui::PrintResult::Cancelled:
    case ui::PrintResult::Unavailable: // the user has been told
        return false;
    case ui::PrintResult::Failed:
        break;
    }
    ui::Messages::warning(parent, listReportFailure);
    return false;
}

} // namespace output
