/*
 * Cuts the list into runs of one page's capacity and puts each run between the same two bands. The
 * capacity and the body box come from the same constants and line pitch, so a page never gets more
 * lines than its box has rows for. Nothing is drawn here: the result is plain page data.
 */
#include "output/core/ListReportPages.h"

#include <cmath>

namespace output {
namespace listreport {
namespace {
const QColor slateGrey(0x70, 0x80, 0x90);
// With the header's values the body runs from 21 mm to 190 mm down the sheet and is 277 mm wide.
constexpr double bodyTop = margin + titleHeight + gap;
constexpr double bodyBottom = pageHeight - margin - footerHeight - gap;
constexpr double innerWidth = pageWidth - 2 * margin;

TextStyle bandStyle(double pointSize)
{
    TextStyle s;
    s.families = {QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans")};
    s.pointSize = pointSize;
    s.bold = true;
    s.colour = Qt::white;
    return s;
}

// A band: the slate-grey strip and its centred white memo.
void addBand(Page& page, const QString& bandName, const QString& memoName, const QRectF& rect, const QString& text,
             double pointSize)
{
    page.shapes.append(Shape {bandName, rect, slateGrey, QColor(), 0});
    Memo memo;
    memo.name = memoName;
    memo.rect = rect;
    memo.text = text;
    memo.style = bandStyle(pointSize);
    memo.alignment = Qt::AlignCenter;
    memo.indent = 1;
    page.memos.append(memo);
}
} // namespace

// 169 mm at a pitch of about 3.392 mm gives 49.8, so 49 lines. The 1e-9 keeps a quotient that
// should be whole from being rounded down to one less.
int linesPerPage() { return int(std::floor((bodyBottom - bodyTop) / linePitch + 1e-9)); }
} // namespace listreport

QString listReportFooter(const QDate& date)
{
    return QStringLiteral("Stampa eseguita in data ") + date.toString(QStringLiteral("dd/MM/yyyy"));
}

QList<Page> listReportPages(const QString& title, const QStringList& lines, const QDate& printDate)
{
    using namespace listreport;
    const int perPage = linesPerPage();
    QList<Page> pages;
    qsizetype next = 0;
    // The test comes last so that an empty list still passes through once. 120 lines give pages of
    // 49, 49 and 22.
    do {
        Page page;
        // 12 px and 10.67 px at 96 dpi are 9 pt and 8 pt.
        addBand(page, QStringLiteral("ReportTitle"), QStringLiteral("txtTitolo"),
                QRectF(margin, margin, innerWidth, titleHeight), title, 9);
        addBand(page, QStringLiteral("Footer"), QStringLiteral("txtPagina"),
                QRectF(margin, pageHeight - margin - footerHeight, innerWidth, footerHeight),
                listReportFooter(printDate), 8);

        const qsizetype count = std::min<qsizetype>(perPage, lines.size() - next);
        Memo body;
        body.name = QStringLiteral("txtRiepilogo");
        body.rect = QRectF(margin, bodyTop, innerWidth, double(count) * linePitch);
        body.text = lines.mid(next, count).join(QLatin1Char('\n'));
        body.style.families = {QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"),
                               QStringLiteral("DejaVu Sans Mono")};
        body.style.fixedPitch = true;
        body.style.pointSize = 8;
        body.linePitch = linePitch;
        body.indent = 1;
        // For an empty list the page carries no body memo, so looking up "txtRiepilogo" on it
        // gives nullptr.
        if (count > 0)
            page.memos.append(body);
        next += count;
        pages.append(page);
    } while (next < lines.size());
    return pages;
}

} // namespace output
