#pragma once
// Checks a printed card sheet read back from its PDF against the sheet's
// layout: every caption on its strip and every value in its box at the
// layout's millimetres, and the photo's place found in the page's pixels.
#include "PdfReader.h"
#include "output/core/CardSheetPage.h"

#include <QtTest>
#include <algorithm>
#include <functional>

namespace sheet {

inline constexpr double tolerance = 0.5; // mm

inline QRectF onSheet(const QRectF& printable) { return printable.translated(output::cardsheet::margin, output::cardsheet::margin); }
inline QRectF stripOf(const output::LabelledBox& b) { return onSheet(QRectF(b.x, b.y, b.width, output::cardsheet::stripHeight)); }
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
    std::sort(found.begin(), found.end(), [](const pdf::Word& a, const pdf::Word& b) { return a.box.left() < b.box.left(); });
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
    QVERIFY2(qAbs(words.first().box.center().y() - area.center().y()) < 1.0, words.first().describe().constData());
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
inline QRectF pixelsOf(const QImage& image, int dpi, const std::function<bool(QRgb)>& wanted = [](QRgb c) {
    return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60;
})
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

} // namespace sheet
