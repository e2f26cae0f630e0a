/*
 * Words the totals of a collection's statistics in Italian and lays them out with bar charts on
 * printable pages. statisticsPages() passes the sections in a fixed order to one SheetWriter,
 * which holds the pages made so far and the height reached on the last one. Each section is a
 * heading, its rows, then endSection(): the heading is remembered in between so that it can be
 * repeated on a new page. The total texts are built as single lines and split in two only for the
 * sheet.
 */
#include "output/core/StatisticsPages.h"

#include "output/core/ListReportPages.h"
#include "output/core/StatisticsTexts.h"

#include <QLocale>

#include <algorithm>
#include <functional>

namespace output {
namespace {

// The Italian locale is named outright, so the system's settings don't change the sheet: 12345
// gives "12.345".
QString italianNumber(qint64 n) { return QLocale(QLocale::Italian, QLocale::Italy).toString(n); }

QString cardsCounted(qint64 n)
{
    return n == 1 ? QStringLiteral("1 scheda") : italianNumber(n) + QStringLiteral(" schede");
}

// How a total was made, in brackets after it: the cards summed, then those
// whose value could not be read and those with none, each only when there are
// some. Empty when there is nothing to say.
QString howCounted(const NumberTotal& t, const QString& unreadWords, const QString& emptyWords)
{
    QStringList left;
    if (t.unread > 0)
        left.append(italianNumber(t.unread) + QLatin1Char(' ') + unreadWords);
    if (t.empty > 0)
        left.append(italianNumber(t.empty) + QLatin1Char(' ') + emptyWords);
    QString inside = t.read > 0 ? cardsCounted(t.read) : QString();
    if (!left.isEmpty())
        inside += (inside.isEmpty() ? QString() : QStringLiteral("; ")) + left.join(QStringLiteral(", "));
    // With 120 read, 2 unread and 5 empty this gives " (120 schede; 2 ..., 5 ...)". The leading
    // space and bracket are what onTwoLines() looks for.
    return inside.isEmpty() ? QString() : QStringLiteral(" (") + inside + QLatin1Char(')');
}

QString hoursAndMinutes(double totalMinutes)
{
    // Rounding comes before the split into hours and minutes, so 59.6 becomes 60 and reads "1
    // ora", never "60 minuti". 125 gives "2 ore e 5 minuti", and 0 gives "0 minuti" because the
    // hours are tested first.
    const qint64 all = qRound64(totalMinutes);
    const qint64 hours = all / 60, minutes = all % 60;
    const QString h = hours == 1 ? QStringLiteral("1 ora") : italianNumber(hours) + QStringLiteral(" ore");
    const QString m = minutes == 1 ? QStringLiteral("1 minuto") : italianNumber(minutes) + QStringLiteral(" minuti");
    if (hours == 0)
        return m;
    if (minutes == 0)
        return h;
    return h + QStringLiteral(" e ") + m;
}

namespace sheet = statisticssheet;

const QColor slateGrey(0x70, 0x80, 0x90);
const QColor navy(0x0B, 0x2E, 0x59);
constexpr double innerWidth = sheet::pageWidth - 2 * sheet::margin;

TextStyle verdana(double pointSize, bool bold, const QColor& colour)
{
    TextStyle s;
    s.families = {QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans")};
    s.pointSize = pointSize;
    s.bold = bold;
    s.colour = colour;
    return s;
}

// Callers choose only the horizontal alignment; the text is always centred vertically. The line
// pitch stays 0, so the memo holds a single line unless the caller sets one.
Memo memo(const QString& name, const QRectF& rect, const QString& text, const TextStyle& style,
          Qt::Alignment horizontal = Qt::AlignLeft)
{
    Memo m;
    m.name = name;
    m.rect = rect;
    m.text = text;
    m.style = style;
    m.alignment = horizontal | Qt::AlignVCenter;
    return m;
}

// Lays the sections down from the top of the body, starting a page whenever
// the next row does not fit, so that no row is ever cut in two. A heading is
// placed only with room for the row after it; a section that runs on to a new
// page gets its heading again there, marked as continued.
class SheetWriter {
public:
    // The first page is opened at once, so pages_.last() is valid in every later call and even a
    // sheet without rows has its bands.
    SheetWriter(const QString& title, const QString& footer) : title_(title), footer_(footer) { newPage(); }

    // A section's heading, kept on the page of its first row of `firstHeight` mm.
    void heading(const QString& stem, const QString& text, double firstHeight)
    {
        if (!fits(sheet::headingHeight + firstHeight))
            newPage();
        // The stem must be set before putHeading(), which builds the memo's name from it; the text
        // is kept for a continuation.
        stem_ = stem;
        heading_ = text;
        putHeading(text);
    }

    // A row of `height` mm, drawn by `put` at the top `y` of its place.
    void row(double height, const std::function<void(Page& page, double y)>& put)
    {
        // The fit is tested once, so a row must be no taller than the body less a repeated
        // heading. That heading moves y_ down, which is why `put` gets y_ only afterwards.
        if (!fits(height)) {
            newPage();
            if (!stem_.isEmpty())
                putHeading(heading_ + QStringLiteral(" (segue)"));
        }
        put(pages_.last(), y_);
        y_ += height;
    }

    // A line of text across the body; a text of several lines gets a row each.
    void line(const QString& name, const QString& text)
    {
        // One line break means two lines. They are laid down as a single row, so a page break
        // can't come between them.
        const int lines = int(text.count(QLatin1Char('\n'))) + 1;
        row(lines * sheet::lineHeight, [&](Page& page, double y) {
            Memo m = memo(name, QRectF(sheet::margin, y, innerWidth, lines * sheet::lineHeight), text, bodyStyle());
            if (lines > 1)
                m.linePitch = sheet::lineHeight;
            page.memos.append(m);
        });
    }

    // Without this, a later row outside a section that starts a page would repeat the old heading
    // there.
    void endSection() { stem_.clear(); }

    QList<Page> pages() const { return pages_; }

    static TextStyle bodyStyle() { return verdana(8, false, Qt::black); }

private:
    // The tiny allowance absorbs rounding in the summed heights, so a row ending exactly at the
    // bottom of the body isn't pushed to a new page.
    bool fits(double height) const { return y_ + height <= sheet::bodyBottom + 1e-9; }

    void putHeading(const QString& text)
    {
        pages_.last().memos.append(memo(QStringLiteral("tit") + stem_,
                                        QRectF(sheet::margin, y_, innerWidth, sheet::headingHeight), text,
                                        verdana(9, true, navy)));
        y_ += sheet::headingHeight;
    }

    void addBand(Page& page, const QString& stem, const QRectF& rect, const QString& text, double pointSize)
    {
        // The band and its text share one rectangle; shapes are drawn before memos, so the white
        // text lies on the grey. The invalid colour means no outline.
        page.shapes.append(Shape {QStringLiteral("shp") + stem, rect, slateGrey, QColor(), 0});
        Memo m = memo(QStringLiteral("txt") + stem, rect, text, verdana(pointSize, true, Qt::white), Qt::AlignHCenter);
        m.indent = 1;
        page.memos.append(m);
    }

    void newPage()
    {
        Page page;
        addBand(page, QStringLiteral("Titolo"), QRectF(sheet::margin, sheet::margin, innerWidth, sheet::titleHeight),
                title_, 9);
        addBand(page, QStringLiteral("Pagina"),
                QRectF(sheet::margin, sheet::pageHeight - sheet::margin - sheet::footerHeight, innerWidth,
                       sheet::footerHeight),
                footer_, 8);
        pages_.append(page);
        // Every page starts below the title band; the heights used on the page before no longer
        // count.
        y_ = sheet::bodyTop;
    }

    QString title_;
    QString footer_;
    QList<Page> pages_;
    double y_ = 0;
    QString stem_; // of the section being laid down
    QString heading_;
};

// One bar row per value; then "Nessun valore." when there is none, and the
// cards without a value when there are some.
void addChart(SheetWriter& writer, const QString& stem, const QString& heading, const Tally& tally)
{
    // The largest count sets the scale of the whole chart, so its bar fills the bar area.
    qint64 largest = 0;
    for (const CountedValue& v : tally.values)
        largest = std::max(largest, v.count);
    // The room asked for matches what follows the heading: a line of text when there are no
    // values, a bar row otherwise.
    writer.heading(stem, heading, tally.values.isEmpty() ? sheet::lineHeight : sheet::rowPitch);
    if (tally.values.isEmpty())
        writer.line(QStringLiteral("txtNessun") + stem, noValuesText());
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    for (qsizetype i = 0; i < tally.values.size(); ++i) {
        const CountedValue& v = tally.values[i];
        // Ranks count from 1 and make the object names unique on the sheet: the first genre has
        // "barGeneri1", "txtGeneri1" and "numGeneri1".
        const QString rank = stem + QString::number(i + 1);
        writer.row(sheet::rowPitch, [&](Page& page, double y) {
            // With a largest count of 40, a value of 10 gets a quarter of the bar area. A count
            // above zero gets at least the shortest bar, however small its share; a zero count
            // gets no length.
            double length = largest > 0 ? sheet::barAreaWidth * double(v.count) / double(largest) : 0;
            if (v.count > 0)
                length = std::max(length, sheet::shortestBar);
            page.shapes.append(
                Shape {QStringLiteral("bar") + rank,
                       QRectF(sheet::barLeft, y + (sheet::rowPitch - sheet::barHeight) / 2, length, sheet::barHeight),
                       sheet::barColour, QColor(), 0});
            page.memos.append(memo(QStringLiteral("txt") + rank,
                                   QRectF(sheet::margin, y, sheet::nameWidth, sheet::rowPitch), v.name,
                                   SheetWriter::bodyStyle()));
            // The number follows the end of its own bar, so it moves with the bar's length.
            page.memos.append(
                memo(QStringLiteral("num") + rank,
                     QRectF(sheet::barLeft + length + sheet::numberGap, y, sheet::numberWidth, sheet::rowPitch),
                     italian.toString(v.count), SheetWriter::bodyStyle()));
        });
    }
    // Written before endSection(), so that if this line falls on a new page the chart's heading is
    // repeated above it.
    if (tally.without > 0)
        writer.line(QStringLiteral("txtSenza") + stem, withoutValueText(tally.without));
    writer.endSection();
}

// A total on two lines: the figure, then how it was counted.
QString onTwoLines(const QString& text)
{
    // "Durata totale: 2 ore (3 schede)" is broken at the space before the bracket, and the space
    // is dropped. A text without a bracket stays on one line.
    const qsizetype bracket = text.indexOf(QStringLiteral(" ("));
    return bracket < 0 ? text : text.left(bracket) + QLatin1Char('\n') + text.mid(bracket + 1);
}

} // namespace

QString runningTimeText(const NumberTotal& minutes)
{
    // The number of cards read decides, not the total: readable values that add up to zero still
    // show as "0 minuti".
    const QString figure =
        minutes.read > 0 ? hoursAndMinutes(minutes.total) : QStringLiteral("nessuna durata leggibile");
    return QStringLiteral("Durata totale: ") + figure
           + howCounted(minutes, QStringLiteral("senza una durata leggibile"), QStringLiteral("senza durata"));
}

QString priceText(const NumberTotal& price)
{
    // Two decimals with the Italian comma: 12.5 gives "12,50 €". As with the running time, a total
    // of zero is shown if a price was read.
    const QString figure =
        price.read > 0 ? QLocale(QLocale::Italian, QLocale::Italy).toString(price.total, 'f', 2) + QStringLiteral(" €")
                       : QStringLiteral("nessun prezzo leggibile");
    return QStringLiteral("Prezzo totale: ") + figure
           + howCounted(price, QStringLiteral("senza un prezzo leggibile"), QStringLiteral("senza prezzo"));
}

QString loansText(qint64 lentNow, qint64 overdue)
{
    // With nothing lent, the overdue count is ignored. 3 lent and 1 overdue give "DVD in prestito:
    // 3, di cui 1 scaduto".
    if (lentNow <= 0)
        return QStringLiteral("Nessun DVD in prestito");
    const QString lent = QStringLiteral("DVD in prestito: ") + italianNumber(lentNow);
    if (overdue <= 0)
        return lent + QStringLiteral(", nessuno scaduto");
    return lent + QStringLiteral(", di cui ") + italianNumber(overdue)
           + (overdue == 1 ? QStringLiteral(" scaduto") : QStringLiteral(" scaduti"));
}

QList<Page> statisticsPages(const CollectionStatistics& statistics, const QString& collectionName,
                            const QDate& printDate)
{
    SheetWriter writer(statisticsTitle(collectionName), listReportFooter(printDate));
    // An empty collection gets one page with a single line and no headings or charts.
    if (statistics.cards <= 0) {
        writer.line(QStringLiteral("txtSchede"), cardsText(0));
        return writer.pages();
    }
    const StatisticsSections& s = statisticsSections();
    writer.heading(QStringLiteral("Schede"), QStringLiteral("Schede"), sheet::lineHeight);
    writer.line(QStringLiteral("txtSchede"), cardsText(statistics.cards));
    writer.endSection();
    addChart(writer, QStringLiteral("Generi"), s.genres, statistics.genres);
    addChart(writer, QStringLiteral("Decenni"), s.decades, statistics.decades);
    addChart(writer, QStringLiteral("Nazioni"), s.countries, statistics.countries);
    addChart(writer, QStringLiteral("Registi"), s.directors, statistics.directors);
    addChart(writer, QStringLiteral("Protagonisti"), s.actors, statistics.actors);
    // Room for two lines is asked for because the running time normally takes two, the figure and
    // then how it was counted.
    writer.heading(QStringLiteral("DurataPrezzo"), s.totals, 2 * sheet::lineHeight);
    writer.line(QStringLiteral("txtDurata"), onTwoLines(runningTimeText(statistics.minutes)));
    writer.line(QStringLiteral("txtPrezzo"), onTwoLines(priceText(statistics.price)));
    writer.endSection();
    writer.heading(QStringLiteral("Prestiti"), s.loans, sheet::lineHeight);
    writer.line(QStringLiteral("txtPrestiti"), loansText(statistics.lentNow, statistics.overdue));
    writer.endSection();
    return writer.pages();
}

} // namespace output
