#pragma once
// The one entry point for printing and print preview. A page model draws its
// pages onto whatever paged device it is given: the printer chosen in the print
// dialog, the preview, or (in tests) a PDF writer. The device is A4 in the
// job's orientation, full page, so the renderer places everything in
// millimetres from the sheet's corner.
#include <QList>
#include <QPageLayout>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QPagedPaintDevice;
class QPrinter;
class QWidget;

namespace ui {

struct PrintJob {
    QString documentName;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    bool preview = false; // true: the modal preview; false: the print dialog, then the printer
    // How many pages the job has, counted before any dialog shows, so that the
    // print dialog offers 1..pageCount as its range.
    int pageCount = 1;
    // Draws the pages numbered in `pages` (1-based, in that order) onto the
    // device, calling newPage() between two of them; false on failure.
    std::function<bool(QPagedPaintDevice& device, const QList<int>& pages)> draw;

    // Draws every page.
    bool render(QPagedPaintDevice& device) const
    {
        if (!draw)
            return false;
        QList<int> pages;
        for (int n = 1; n <= pageCount; ++n)
            pages.append(n);
        return draw(device, pages);
    }
};

// How a print or preview ended. A cancelled dialog is no failure.
// Unavailable: the program's print module could not be loaded; the user has
// been told so (reinstall) and nothing was printed.
enum class PrintResult { Printed, Previewed, Cancelled, Failed, Unavailable };

// What the print dialog is asked to offer.
struct PrintDialogRequest {
    QString documentName;
    int firstPage = 1;
    int lastPage = 1;
};

class Printing {
public:
    static PrintResult run(QWidget* parent, const PrintJob& job);

    // Stands in for the whole print path (tests): answers true when the job was
    // printed. A false answer is a cancelled dialog unless drawing the job failed.
    using Responder = std::function<bool(const PrintJob& job)>;
    static void setResponder(Responder responder);
    static Responder responder();

    // Stands in for the print dialog alone: receives the printer the dialog
    // would show and leaves the user's choice on it (print range, page ranges,
    // output); true when the user accepted.
    using DialogResponder = std::function<bool(QPrinter& printer, const PrintDialogRequest& request)>;
    static void setDialogResponder(DialogResponder responder);
    static DialogResponder dialogResponder();

    // Where the printer of a job comes from: the system's default printer
    // unless a source is set (tests hand a PDF printer, or one that refuses a setting).
    using PrinterSource = std::function<std::unique_ptr<QPrinter>()>;
    static void setPrinterSource(PrinterSource source);
    static PrinterSource printerSource();

    // The page layout every job uses: A4, the job's orientation, no margins.
    static QPageLayout pageLayout(QPageLayout::Orientation orientation);
};

// Where the print module is looked for, in order: beside the executable, then
// where the package installs it.
QStringList printModuleCandidates();

} // namespace ui
