/*
 * Builds the page model of a card sheet from a layout table and a callback that supplies the
 * values. Headings are added first, then the photo, then the boxes, each moved from printable-area
 * to paper coordinates on the way. The page is built afresh on each call and nothing is kept
 * between calls.
 */
#include "output/core/CardSheetPage.h"

#include "storage/TextCodec.h"

namespace output {
namespace cardsheet {
namespace {
QString stem(const LabelledBox& box)
{
    // "txtRegista" gives "Regista", hence "shpRegista"; a source without the prefix is kept whole.
    return box.source.startsWith(QLatin1String("txt")) ? box.source.mid(3) : box.source;
}
} // namespace

QString stripName(const LabelledBox& box) { return QStringLiteral("shp") + stem(box); }
QString captionName(const LabelledBox& box) { return QStringLiteral("lbl") + stem(box); }
QString frameName(const LabelledBox& box) { return QStringLiteral("box") + stem(box); }
} // namespace cardsheet

namespace {
using namespace cardsheet;

// Layout tables count from the printable corner, so a box at 0,0 lands at 10,10 mm on paper.
QRectF onSheet(const QRectF& printable) { return printable.translated(margin, margin); }

TextStyle arial(double points, bool bold, QColor colour)
{
    TextStyle s;
    s.families = {QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
    s.pointSize = points;
    s.bold = bold;
    s.colour = colour;
    return s;
}

Memo memo(const QString& name, const QRectF& rect, const QString& text, const TextStyle& style,
          Qt::Alignment horizontal)
{
    Memo m;
    m.name = name;
    m.rect = rect;
    m.text = text;
    m.style = style;
    // Vertical centring is added here, so callers pass only the horizontal part.
    m.alignment = horizontal | Qt::AlignVCenter;
    return m;
}

void addHeading(Page& page, const SheetHeading& heading, const QString& value)
{
    const QRectF rect = onSheet(heading.rect);
    if (heading.onStrip) {
        // The heading's memo name is used whole here, without the prefix removal that box names
        // get.
        page.shapes.append(Shape {QStringLiteral("shp") + heading.memo, rect, royalBlue, royalBlue, 0.2});
        page.memos.append(memo(heading.memo, rect.adjusted(memoInset, 0, -memoInset, 0), value,
                               arial(heading.pointSize, false, Qt::white), Qt::AlignHCenter));
    } else {
        page.memos.append(memo(heading.memo, rect, value, arial(heading.pointSize, false, Qt::black), Qt::AlignLeft));
    }
}

void addBox(Page& page, const LabelledBox& box, const QString& value)
{
    const QRectF strip = onSheet(QRectF(box.x, box.y, box.width, stripHeight));
    // For a box at y 20, the strip covers 30 to 34.8 mm on paper and the frame 35 to 41, leaving a
    // 0.2 mm gap.
    const QRectF frame = onSheet(QRectF(box.x, box.y + valueOffset, box.width, valueHeight));
    page.shapes.append(Shape {stripName(box), strip, royalBlue, royalBlue, 0.2});
    page.shapes.append(Shape {frameName(box), frame, QColor(), Qt::black, 0.2});
    page.memos.append(memo(captionName(box), strip.adjusted(memoInset, 0, -memoInset, 0), box.caption,
                           arial(captionPoints, true, Qt::white), Qt::AlignLeft));
    page.memos.append(memo(box.source, frame.adjusted(memoInset, 0, -memoInset, 0), value,
                           arial(valuePoints, false, Qt::black), box.centred ? Qt::AlignHCenter : Qt::AlignLeft));
}
} // namespace

Page cardSheetPage(const CardSheetLayout& layout, const std::function<QString(const QString& source)>& valueOf,
                   const QImage& photo)
{
    Page page;
    // A source named in several headings or boxes is asked for each time, so valueOf should give
    // the same answer throughout. It must hold a callable unless both lists are empty.
    for (const SheetHeading& heading : layout.headings)
        addHeading(page, heading, storage::trimmed(valueOf(heading.source)));
    page.pictures.append(Picture {layout.photoName, onSheet(layout.photoBox), photo});
    for (const LabelledBox& box : layout.boxes)
        addBox(page, box, storage::trimmed(valueOf(box.source)));
    return page;
}

} // namespace output
