/*
 * Turns page data into painter calls, scaling lengths from millimetres to device units by one
 * factor. drawPages opens the painter and moves from sheet to sheet; drawPage walks one page's
 * lists and hands each object to its helper. For a memo the font must be set before its lines are
 * drawn, because each line is measured and cut in the painter's current font.
 */
#include "output/core/PagePainter.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QPagedPaintDevice>
#include <QPainter>

namespace output {
namespace {

// One factor serves both directions: at 254 dpi a length of 10 mm becomes 100 device units.
class Millimetres {
public:
    explicit Millimetres(double dotsPerInch) : scale_(dotsPerInch / 25.4) {}
    double operator()(double mm) const { return mm * scale_; }
    QRectF operator()(const QRectF& mm) const
    {
        return QRectF(mm.x() * scale_, mm.y() * scale_, mm.width() * scale_, mm.height() * scale_);
    }

private:
    double scale_;
};

QFont fontFor(const TextStyle& style, QPaintDevice* device)
{
    QFont font;
    if (!style.families.isEmpty())
        font.setFamilies(style.families);
    if (style.fixedPitch) {
        font.setStyleHint(QFont::Monospace);
        font.setFixedPitch(true);
        // QFontInfo tells of the font really found, not the one asked for. The fallback replaces
        // the whole font object, which is why size, weight and hinting are set only afterwards.
        if (!QFontInfo(font).fixedPitch())
            font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    }
    font.setPointSizeF(style.pointSize);
    font.setBold(style.bold);
    // Glyph advances come from the font's design, not from hinting at the
    // device's resolution, so a line measures the same on every device.
    font.setHintingPreference(QFont::PreferNoHinting);
    // Tying the font to the device makes its point size resolve at that device's resolution.
    return QFont(font, device);
}

void drawShape(QPainter& painter, const Shape& shape, const Millimetres& mm)
{
    const QRectF r = mm(shape.rect);
    if (shape.fill.isValid())
        painter.fillRect(r, shape.fill);
    if (shape.outline.isValid()) {
        QPen pen(shape.outline);
        pen.setWidthF(mm(shape.outlineWidth));
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r);
    }
}

void drawPicture(QPainter& painter, const Picture& picture, const Millimetres& mm)
{
    // A null image has no size, so the target comes back empty and nothing is drawn.
    const QRectF target = fitKeepingProportions(picture.image.size(), mm(picture.rect));
    if (!target.isEmpty())
        painter.drawImage(target, picture.image);
}

void drawLine(QPainter& painter, const QString& line, const QRectF& row, Qt::Alignment alignment)
{
    const QString shown = cutToWidth(line, painter.font(), painter.device(), row.width());
    painter.drawText(row, int(alignment) | Qt::TextSingleLine, shown);
}

void drawMemo(QPainter& painter, const Memo& memo, const Millimetres& mm)
{
    const QRectF box = mm(memo.rect);
    const QRectF inner = box.adjusted(mm(memo.indent), 0, -mm(memo.indent), 0);
    if (inner.width() <= 0 || inner.height() <= 0)
        return;
    painter.save();
    painter.setClipRect(box);
    painter.setFont(fontFor(memo.style, painter.device()));
    painter.setPen(memo.style.colour);
    if (memo.linePitch <= 0) {
        // Only the text before the first line break is shown here.
        drawLine(painter, memo.text.section(QLatin1Char('\n'), 0, 0), inner, memo.alignment);
    } else {
        const double pitch = mm(memo.linePitch);
        // The memo keeps its horizontal alignment, but its vertical one would apply to the box as
        // a whole, so each line is centred within its own row instead.
        const Qt::Alignment inRow = (memo.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
        double top = inner.top();
        for (const QString& line : memo.text.split(QLatin1Char('\n'))) {
            // The row tops are summed in floating point. Without the half unit of slack, a box
            // exactly as high as its rows could lose the last one to rounding.
            if (top + pitch > inner.bottom() + 0.5)
                break;
            drawLine(painter, line, QRectF(inner.left(), top, inner.width(), pitch), inRow);
            top += pitch;
        }
    }
    painter.restore();
}

} // namespace

void drawPage(QPainter& painter, const Page& page, double dotsPerInch)
{
    const Millimetres mm(dotsPerInch);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const Shape& shape : page.shapes)
        drawShape(painter, shape, mm);
    for (const Picture& picture : page.pictures)
        drawPicture(painter, picture, mm);
    for (const Memo& memo : page.memos)
        drawMemo(painter, memo, mm);
    painter.restore();
}

bool drawPages(QPagedPaintDevice& device, const QList<Page>& pages)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const double dotsPerInch = device.logicalDpiX();
    for (qsizetype i = 0; i < pages.size(); ++i) {
        // begin() already provides the first sheet, so a new one is asked for only from the second
        // page on.
        if (i > 0 && !device.newPage()) {
            painter.end();
            return false;
        }
        drawPage(painter, pages[i], dotsPerInch);
    }
    return painter.end();
}

} // namespace output
