#pragma once
// The one entry point for printing and print preview. A page model draws its
// pages onto whatever paged device it is given: the printer chosen in the print
// dialog, the preview, or (in tests) a PDF writer. The device is A4 in the
// job's orientation, full page, so the renderer places everything in
// millimetres from the sheet's corner.
#include <QPageLayout>
#include <QString>
#include <functional>

class QPagedPaintDevice;
class QWidget;

namespace ui {

struct PrintJob {
    QString documentName;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    bool preview = false; // true: the modal preview; false: the print dialog, then the printer
    // Draws every page onto the device (calling newPage() between pages); false on failure.
    std::function<bool(QPagedPaintDevice& device)> render;
};

class Printing {
public:
    // Returns false when the user cancelled the print dialog or drawing failed.
    static bool run(QWidget* parent, const PrintJob& job);

    using Responder = std::function<bool(const PrintJob& job)>;
    static void setResponder(Responder responder);
    static Responder responder();

    // The page layout every job uses: A4, the job's orientation, no margins.
    static QPageLayout pageLayout(QPageLayout::Orientation orientation);
};

} // namespace ui
