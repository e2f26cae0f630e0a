#pragma once
// Checks a printed card sheet read back from its PDF against the sheet's
// layout: every caption on its strip and every value in its box at the
// layout's millimetres, and the photo's place found in the page's pixels.
#include "PdfReader.h"
#include "output/core/CardSheetPage.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPdfWriter>
#include <QtTest>
#include <algorithm>
#include <functional>

namespace sheet {

inline constexpr double tolerance = 0.5; // mm

inline QRectF onSheet(const QRectF& printable)
{
    return printable.translated(output::cardsheet::margin, output::cardsheet::margin);
}
inline QRectF stripOf(const output::LabelledBox& b)
{
    return onSheet(QRectF(b.x, b.y, b.width, output::cardsheet::stripHeight));
}
inline QRectF valueBoxOf(const output::LabelledBox& b)
{
    return onSheet(QRectF(b.x, b.y + output::cardsheet::valueOffset, b.width, output::cardsheet::valueHeight));
}

// The words whose centre lies in `area`, left to right.
inline QList<pdf::Word> wordsIn(const pdf::Page& page, const QRectF& area)
{
    QList<pdf::Word> found;
    for (const pdf::Word& w : page.words)
        if (area.contains(w.box.center()))
            found.append(w);
    std::sort(found.begin(), found.end(),
              [](const pdf::Word& a, const pdf::Word& b) { return a.box.left() < b.box.left(); });
    return found;
}

inline QString textIn(const pdf::Page& page, const QRectF& area)
{
    QStringList t;
    for (const pdf::Word& w : wordsIn(page, area))
        t.append(w.text);
    return t.join(QLatin1Char(' '));
}

// The text in `area` is `expected`, every word lies inside `area` less `inset`
// on each side, and the text starts `inset` in from the left edge or is
// centred on the area.
inline void verifyText(const pdf::Page& page, const QRectF& area, const QString& expected, bool centred,
                       double inset = output::cardsheet::memoInset)
{
    const QList<pdf::Word> words = wordsIn(page, area);
    QCOMPARE(textIn(page, area), expected.simplified());
    if (words.isEmpty())
        return;
    const QRectF inner = area.adjusted(inset - tolerance, -tolerance, -inset + tolerance, tolerance);
    for (const pdf::Word& w : words)
        QVERIFY2(inner.contains(w.box), w.describe().constData());
    const double left = words.first().box.left(), right = words.last().box.right();
    if (centred)
        QVERIFY2(qAbs((left + right) / 2 - area.center().x()) < tolerance, words.first().describe().constData());
    else
        QVERIFY2(qAbs(left - (area.left() + inset)) < tolerance, words.first().describe().constData());
    // Vertically centred.
    QVERIFY2(qAbs(words.first().box.center().y() - area.center().y()) < tolerance,
             words.first().describe().constData());
}

// Every labelled box of the layout: its caption on its strip, `valueOf(source)` in its value box.
inline void verifyBoxes(const pdf::Page& page, const output::CardSheetLayout& layout,
                        const std::function<QString(const QString& source)>& valueOf)
{
    for (const output::LabelledBox& b : layout.boxes) {
        verifyText(page, stripOf(b), b.caption, false);
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(QStringLiteral("caption of ") + b.source));
        verifyText(page, valueBoxOf(b), valueOf(b.source), b.centred);
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(QStringLiteral("value of ") + b.source));
    }
}

// The bounding rectangle, in mm, of the pixels of `image` (rendered at `dpi`)
// that match `wanted`, pure red by default.
inline QRectF pixelsOf(
    const QImage& image, int dpi,
    const std::function<bool(QRgb)>& wanted = [](QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; })
{
    int x0 = image.width(), y0 = image.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (wanted(image.pixel(x, y))) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    if (x1 < 0)
        return {};
    const double mm = 25.4 / dpi;
    return QRectF(x0 * mm, y0 * mm, (x1 - x0 + 1) * mm, (y1 - y0 + 1) * mm);
}

// The share of pixels that differ by more than `threshold` in any channel; 1 for different sizes.
inline double differingShare(const QImage& a, const QImage& b, int threshold = 64)
{
    if (a.size() != b.size() || a.isNull())
        return 1;
    qint64 differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (qAbs(qRed(p) - qRed(q)) > threshold || qAbs(qGreen(p) - qGreen(q)) > threshold
                || qAbs(qBlue(p) - qBlue(q)) > threshold)
                ++differing;
        }
    return double(differing) / (qint64(a.width()) * a.height());
}

// A text of the sheet as it is meant to look: its area (printable area, mm),
// its words, its size in points and its weight.
struct ExpectedText {
    QRectF area;
    QString text;
    double points;
    bool bold;
};

// Every box's caption (bold 8 pt on its strip) and value (regular 8 pt in its box).
inline QList<ExpectedText> boxTexts(const output::CardSheetLayout& layout,
                                    const std::function<QString(const QString& source)>& valueOf)
{
    QList<ExpectedText> texts;
    for (const output::LabelledBox& b : layout.boxes) {
        texts.append({QRectF(b.x, b.y, b.width, 4.8), b.caption, 8, true});
        texts.append({QRectF(b.x, b.y + 5, b.width, 6), valueOf(b.source), 8, false});
    }
    return texts;
}

// The advance of `text` in mm, set in the sheet's Arial (or its metric twin) at
// `points`, as a PDF writer measures it.
inline double advanceMm(const QString& text, double points, bool bold)
{
    QBuffer sink;
    QPdfWriter writer(&sink);
    QFont font;
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return QFontMetricsF(QFont(font, &writer), &writer).horizontalAdvance(text) * 25.4 / writer.logicalDpiX();
}

// Type sizes and weights read back from the words: the height pdftotext gives a
// word is the font's ascent plus descent at its size, one share of the size for
// every word of the family, so each word's height over its expected size is the
// same on the whole sheet; its width is the advance of its letters in the
// expected weight and size (bold letters are wider). The file's fonts are one
// regular and one bold face.
inline void verifyType(const QString& pdfPath, const pdf::Page& page, const QList<ExpectedText>& texts)
{
    const QStringList faces = pdf::fonts(pdfPath);
    QCOMPARE(faces.size(), 2);
    QCOMPARE(faces.filter(QStringLiteral("Bold")).size(), 1);
    double lowest = 10, highest = 0;
    for (const ExpectedText& t : texts) {
        const QList<pdf::Word> words = wordsIn(page, onSheet(t.area));
        QCOMPARE(textIn(page, onSheet(t.area)), t.text.simplified());
        for (const pdf::Word& w : words) {
            const double share = w.box.height() * 72 / 25.4 / t.points;
            lowest = std::min(lowest, share);
            highest = std::max(highest, share);
            QVERIFY2(share > 1.08 && share < 1.2,
                     qPrintable(QStringLiteral("height %1 of %2 pt: ").arg(share).arg(t.points) + w.describe()));
            const double expected = advanceMm(w.text, t.points, t.bold);
            QVERIFY2(qAbs(w.box.width() - expected) < 0.015 * expected + 0.05,
                     qPrintable(QStringLiteral("width %1 mm for %2 pt %3: ")
                                    .arg(expected)
                                    .arg(t.points)
                                    .arg(t.bold ? QStringLiteral("bold") : QStringLiteral("regular"))
                                + w.describe()));
        }
    }
    QVERIFY2(highest - lowest < 0.03,
             qPrintable(QStringLiteral("heights over sizes %1 to %2").arg(lowest).arg(highest)));
}

// The sheet rendered at 300 dpi, read at points in mm from the printable area's corner.
class Pixels {
public:
    static constexpr int dpi = 300;
    explicit Pixels(const QString& pdfPath) : image_(pdf::image(pdfPath, dpi)) {}
    bool isNull() const { return image_.isNull(); }
    QColor at(QPointF printable) const
    {
        const QPointF mm = printable + QPointF(output::cardsheet::margin, output::cardsheet::margin);
        return image_.pixelColor(int(mm.x() * dpi / 25.4), int(mm.y() * dpi / 25.4));
    }
    // The pixels on a short run of `length` mm from `from`, across an edge.
    QList<QColor> across(QPointF from, QPointF direction, double length = 1.0) const
    {
        QList<QColor> run;
        const int steps = int(length * dpi / 25.4);
        for (int i = 0; i <= steps; ++i)
            run.append(at(from + direction * (i * 25.4 / dpi)));
        return run;
    }

private:
    QImage image_;
};

inline bool near(QColor c, QColor wanted, int slack = 12)
{
    return qAbs(c.red() - wanted.red()) <= slack && qAbs(c.green() - wanted.green()) <= slack
           && qAbs(c.blue() - wanted.blue()) <= slack;
}

inline QByteArray describe(QColor c, const QString& where)
{
    return (where + QStringLiteral(": ") + c.name()).toUtf8();
}

// Colours and outlines of every labelled box and of the title strip `titleStrip`
// (printable area, mm): strips filled royal blue (0xFF4169E1) up to their edge
// with no darker outline, value boxes unfilled inside a thin black outline.
inline void verifyColours(const QString& pdfPath, const output::CardSheetLayout& layout, const QRectF& titleStrip)
{
    const QColor royalBlue(0x41, 0x69, 0xE1);
    const Pixels sheet(pdfPath);
    QVERIFY(!sheet.isNull());
    const QPointF right(1, 0), down(0, 1);
    // Blue or white: what may lie across a strip's edge.
    const auto stripEdge = [&](const QList<QColor>& run, const QString& where) {
        bool blue = false;
        for (const QColor& c : run) {
            blue = blue || near(c, royalBlue);
            QVERIFY2(near(c, Qt::white, 40) || (c.blue() > 180 && c.blue() > c.red() + 80),
                     describe(c, where).constData());
        }
        QVERIFY2(blue, qPrintable(where));
    };
    // A dark grey-to-black line somewhere across a value box's edge.
    const auto blackEdge = [&](const QList<QColor>& run, const QString& where) {
        QColor darkest = Qt::white;
        for (const QColor& c : run)
            if (c.lightness() < darkest.lightness())
                darkest = c;
        QVERIFY2(darkest.lightness() < 90 && qAbs(darkest.blue() - darkest.red()) < 30,
                 describe(darkest, where).constData());
    };

    QVERIFY2(near(sheet.at(titleStrip.topLeft() + QPointF(2, titleStrip.height() / 2)), royalBlue), "title strip");
    QVERIFY2(near(sheet.at(titleStrip.topRight() + QPointF(-2, titleStrip.height() / 2)), royalBlue), "title strip");
    for (const output::LabelledBox& b : layout.boxes) {
        const QString name = b.source;
        const double stripBottom = b.y + output::cardsheet::stripHeight;
        const double boxTop = b.y + output::cardsheet::valueOffset, boxBottom = boxTop + output::cardsheet::valueHeight;
        const double clearX = b.x + b.width - 1; // right of every text
        QVERIFY2(near(sheet.at(QPointF(clearX, b.y + 2.4)), royalBlue),
                 describe(sheet.at(QPointF(clearX, b.y + 2.4)), name + " strip").constData());
        QVERIFY2(near(sheet.at(QPointF(b.x + 0.3, b.y + 0.3)), royalBlue), qPrintable(name + " strip corner"));
        QVERIFY2(near(sheet.at(QPointF(clearX, boxTop + 3)), Qt::white, 8),
                 describe(sheet.at(QPointF(clearX, boxTop + 3)), name + " box inside").constData());
        stripEdge(sheet.across(QPointF(clearX, b.y - 0.5), down), name + " strip top edge");
        stripEdge(sheet.across(QPointF(b.x - 0.5, b.y + 2.4), right), name + " strip left edge");
        stripEdge(sheet.across(QPointF(clearX, stripBottom - 0.5), down, 0.5), name + " strip bottom edge");
        blackEdge(sheet.across(QPointF(b.x - 0.5, boxTop + 3), right), name + " box left edge");
        blackEdge(sheet.across(QPointF(b.x + b.width - 0.5, boxTop + 3), right), name + " box right edge");
        blackEdge(sheet.across(QPointF(clearX, boxTop - 0.2), down, 0.6), name + " box top edge");
        blackEdge(sheet.across(QPointF(clearX, boxBottom - 0.5), down), name + " box bottom edge");
        if (QTest::currentTestFailed())
            return;
    }
}

} // namespace sheet
