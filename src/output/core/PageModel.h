#pragma once
// A printed page as data: named objects placed in millimetres from the sheet's
// top-left corner. Card sheets and list reports are built as pages and handed
// to the one painter (PagePainter.h), which draws them on the printer, the
// preview and a PDF writer alike.
#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

class QFont;
class QPaintDevice;

namespace output {

// A filled rectangle (a strip, a band, a box) with an optional outline.
// An invalid colour means "none".
struct Shape {
    QString name;
    QRectF rect; // mm
    QColor fill;
    QColor outline;
    double outlineWidth = 0.2; // mm
};

struct TextStyle {
    QStringList families; // tried in order; the first one the system has is used
    double pointSize = 8;
    bool bold = false;
    bool fixedPitch = false; // falls back to the system's fixed-pitch font when no family is fixed-pitch
    QColor colour = Qt::black;
};

// Text in a box. The text is never wrapped: each line is cut where the box (less
// its indent) ends, and nothing is drawn outside the box. With linePitch 0 the
// memo holds one line aligned as `alignment` says; otherwise each line of the
// text gets a row of linePitch millimetres from the box's top.
struct Memo {
    QString name;
    QRectF rect; // mm
    QString text;
    TextStyle style;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    double indent = 0; // mm kept free inside the left and right edges
    double linePitch = 0; // mm
};

// A picture scaled to fit its box with its proportions kept, centred.
struct Picture {
    QString name;
    QRectF rect; // mm
    QImage image;
};

// Drawn in this order: shapes, pictures, memos (so text lies on its strip).
struct Page {
    QList<Shape> shapes;
    QList<Picture> pictures;
    QList<Memo> memos;

    // Objects found by name, without regard to letter case; nullptr when missing.
    Shape* shape(const QString& name);
    Memo* memo(const QString& name);
    Picture* picture(const QString& name);
    const Memo* memo(const QString& name) const;
};

// The pages numbered in `numbers` (1-based), in that order; a number outside
// the document is skipped.
QList<Page> pagesNumbered(const QList<Page>& pages, const QList<int>& numbers);

// The rectangle a picture of `imageSize` takes inside `box`: as large as fits
// with its proportions kept, centred. Empty for an empty picture.
QRectF fitKeepingProportions(const QSizeF& imageSize, const QRectF& box);

// The longest start of `text` whose advance in `font` (measured on `device`'s
// resolution, or the screen's when null) is at most `width` device units.
QString cutToWidth(const QString& text, const QFont& font, const QPaintDevice* device, double width);

} // namespace output
