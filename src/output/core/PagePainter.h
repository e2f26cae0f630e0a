#pragma once
// The one painter of printed pages: it draws a page model onto any paged
// device (the printer, the print preview, a PDF writer) in millimetres from
// the sheet's corner, so that what the preview shows is what the paper gets.
// The device is expected to be set to full page with no margins.
#include "output/core/PageModel.h"

class QPagedPaintDevice;
class QPainter;

namespace output {

// Draws the pages in order, starting a new sheet between two pages; false when
// the device cannot be painted on or refuses a new sheet.
bool drawPages(QPagedPaintDevice& device, const QList<Page>& pages);

// Draws one page with a painter already active on a device of `dotsPerInch`.
void drawPage(QPainter& painter, const Page& page, double dotsPerInch);

} // namespace output
