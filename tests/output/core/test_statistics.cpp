// The statistics of a DVD collection: counted over a generated archive and
// checked against a count made here card by card; the archive with no cards;
// running times and prices read from the texts cards hold; the texts of the
// totals; the sheet's pages (order, scale, running on without a split row or
// a lone heading); and the sheet drawn into a PDF by the real painter and read
// back with poppler, words and bars where the pages put them.
#include "output/PdfReader.h"
#include "output/core/CollectionStatistics.h"
#include "output/core/PagePainter.h"
#include "output/core/StatisticsPages.h"
#include "storage/CardLayouts.h"
#include "storage/Loans.h"
#include "storage/RecordLayout.h"
#include "support/Bytes.h"
#include "support/LoanMaker.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <map>
#include <random>

using output::CollectionStatistics;
using output::CountedValue;
using output::NumberTotal;
using output::Tally;
namespace sheet = output::statisticssheet;

namespace {

// The reference day handed to the statistics instead of the clock, so that which loans are overdue
// stays the same on whatever day the test runs. The due dates that test the boundary are this day,
// the one before it and the one after it.
const QDate today(2025, 6, 15);

// The loan check parses due dates back with this same pattern, so the two have to change together.
// The month needs capital MM, because Qt reads small mm as minutes.
QString dateText(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

// ASCII letters folded, every other character as it is: two spellings of one value.
QString folded(const QString& s)
{
    // Works on a copy, so the caller still has the spelling as written. Adding 32 turns 'A' (65)
    // into 'a' (97); an accented capital stays as it is, so À and à remain two values.
    QString f = s;
    for (QChar& c : f)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    return f;
}

// The values of one field counted here: each card's values split on ',' and ';',
// trimmed, a value named twice by one card counted once.
class Count {
public:
    // With "Noir, noir ;" the first piece opens or raises the entry "noir", the second is already
    // in `seen`, and the empty third is skipped: one card, one count. A text of separators and
    // blanks alone leaves `seen` empty and counts as a card without a value.
    void take(const QString& text)
    {
        static const QRegularExpression separators(QStringLiteral("[,;]"));
        QStringList seen;
        for (const QString& piece : text.split(separators)) {
            const QString value = piece.trimmed();
            if (value.isEmpty() || seen.contains(folded(value)))
                continue;
            seen.append(folded(value));
            // The map makes a missing entry with a count of 0, and that zero marks a value met for
            // the first time. Its spelling is then kept for good, so a later "WESTERN" adds to
            // "Western" without renaming it.
            auto& [name, count] = byKey_[folded(value)];
            if (count == 0)
                name = value;
            ++count;
        }
        if (seen.isEmpty())
            ++without_;
    }
    // For values that are already one piece, such as "1950-1959": no splitting and no folding, and
    // the value is its own key. The caller passes an empty string for a card that has none.
    void takeWhole(const QString& value)
    {
        if (value.isEmpty()) {
            ++without_;
            return;
        }
        auto& [name, count] = byKey_[value];
        if (count == 0)
            name = value;
        ++count;
    }

    // The most counted first, equal counts in the order of their folded names.
    Tally byCount(qsizetype limit = -1) const
    {
        // A map cannot be reordered by count, so its entries are copied out. They arrive sorted by
        // folded name, which is the order that equal counts must keep.
        std::vector<std::pair<QString, std::pair<QString, qint64>>> all(byKey_.begin(), byKey_.end());
        // The sort has to be stable: it compares counts alone, and a plain sort could shuffle
        // equal ones. Where a tie lies across the limit, that would change which names are listed
        // at all.
        std::stable_sort(all.begin(), all.end(),
                         [](const auto& a, const auto& b) { return a.second.second > b.second.second; });
        Tally t;
        t.without = without_;
        // The limit is applied after sorting, so it drops the least counted. A negative limit
        // keeps all values, and `without` is the same whatever the limit.
        for (const auto& [key, value] : all)
            if (limit < 0 || t.values.size() < limit)
                t.values.append({value.first, value.second});
        return t;
    }
    // Takes the map's own order. For decades written with four-digit years, the order of the texts
    // is also the order in time.
    Tally byName() const
    {
        Tally t;
        t.without = without_;
        for (const auto& [key, value] : byKey_)
            t.values.append({value.first, value.second});
        return t;
    }

private:
    std::map<QString, std::pair<QString, qint64>> byKey_; // ordered by folded name
    qint64 without_ = 0;
};

// "name count" lines, for a readable failure.
QStringList lines(const Tally& t)
{
    // Both the expected and the computed tally go through here, so comparing the lists checks
    // order, spelling and counts at once, and the cards without a value in the last line.
    QStringList l;
    for (const CountedValue& v : t.values)
        l.append(v.name + QLatin1Char(' ') + QString::number(v.count));
    l.append(QStringLiteral("senza ") + QString::number(t.without));
    return l;
}

// What a running time or a price text is worth; unread (nullopt) and empty are told apart.
struct Worth {
    const char* text;
    // The 0 beside the empty text is never used as a number: `tally` tests for an empty text
    // first, and the rows of numbersReadFromCards turn it into -1.
    double value; // < 0: does not read as a number
};
// The comma is the decimal sign, so "88,5" is 88.5. Texts in hours must be unread: taking "2 ore"
// as 2 or "1h 40" as 1 would slip wrong minutes into the total.
const Worth durations[] = {{"116", 116},   {"116 min", 116},      {"90'", 90},   {"95 minuti", 95}, {"102 MIN", 102},
                           {"88,5", 88.5}, {"circa due ore", -1}, {"1h 40", -1}, {"2 ore", -1},     {"", 0}};
// A dot can stand for either thing: "18.99 EUR" has it as the decimal sign, while in "1.234,50" it
// groups thousands because a comma follows.
const Worth prices[] = {
    {"18,99", 18.99}, {"€ 18,99", 18.99}, {"18.99 EUR", 18.99}, {"1.234,50", 1234.5},   {"9,90 €", 9.9},
    {"7", 7},         {"gratis", -1},     {"12,3,4", -1},       {"regalo di Anna", -1}, {"", 0}};

// Finds the text in the table and raises exactly one of the counters; the sum grows only for a
// text that reads as a number. The expected totals come from the table's values and not from
// output::minutesOf or output::priceOf, so a mistake in those cannot hide itself. The text must
// come back from the card exactly as the table has it.
void tally(NumberTotal& total, const Worth* table, qsizetype size, const QString& text)
{
    for (qsizetype i = 0; i < size; ++i) {
        if (QString::fromUtf8(table[i].text) != text)
            continue;
        if (text.isEmpty())
            ++total.empty;
        else if (table[i].value < 0)
            ++total.unread;
        else {
            total.total += table[i].value;
            ++total.read;
        }
        return;
    }
    // QFAIL records the failure and returns from this helper alone; the test function that called
    // it goes on, but is still reported as failed.
    QFAIL(qPrintable(QStringLiteral("not a text of the fixture: ") + text));
}

// A tally of `n` values named "Valore 01".. with counts falling from `top`.
Tally falling(int n, qint64 top, qint64 without = 0)
{
    // The steps use whole-number division: n = 3 and top = 5 give 5, 4 and 2, and n = 20 with top
    // = 60 gives 60, 57 and so on down to 3. The first value is the largest. Numbers are padded to
    // two digits, so the hundredth is "Valore 100".
    Tally t;
    for (int i = 0; i < n; ++i)
        t.values.append({QStringLiteral("Valore %1").arg(i + 1, 2, 10, QLatin1Char('0')),
                         std::max<qint64>(1, top - qint64(i) * top / std::max(1, n))});
    t.without = without;
    return t;
}

CollectionStatistics smallStatistics()
{
    // Figures chosen for the cases they bring up. 1234 needs a thousands separator, a count of 1
    // against 4000 asks for a tiny bar, the decades have their largest count second, and the
    // countries have no value at all. They go straight to the page builder, so the genres need not
    // add up to the number of cards.
    CollectionStatistics s;
    s.cards = 9800;
    s.genres = {{{QStringLiteral("Western"), 4000},
                 {QStringLiteral("Dramma"), 2500},
                 {QStringLiteral("Commedia all'italiana"), 1234},
                 {QStringLiteral("Noir"), 1}},
                12};
    s.decades = {{{QStringLiteral("1950-1959"), 300}, {QStringLiteral("1960-1969"), 1200}}, 0};
    s.countries = {{}, 9800};
    s.directors = falling(20, 60);
    s.actors = falling(3, 5);
    // 74045 minutes are 1234 * 60 + 5, which the sheet must show as 1.234 hours and 5 minutes. The
    // other numbers are the texts read, unread and empty.
    s.minutes = {74045, 9600, 200, 0};
    s.price = {12345.67, 9797, 3, 0};
    s.lentNow = 12;
    s.overdue = 3;
    return s;
}

// Every memo whose name starts with `prefix`, over all pages, in page order.
QList<output::Memo> memosNamed(const QList<output::Page>& pages, const QString& prefix)
{
    // Matches by prefix, so "numGeneri3" would also find "numGeneri30"; callers that take the
    // first match rely on page order or on a short section. The prefix "tit" finds the section
    // headings, but not the title band, whose name starts with "txt".
    QList<output::Memo> found;
    for (const output::Page& page : pages)
        for (const output::Memo& m : page.memos)
            if (m.name.startsWith(prefix))
                found.append(m);
    return found;
}

bool isBand(const QString& name)
{
    // These belong to the page and not to a section. Leaving them out lets a test compare
    // neighbouring body memos across a page break, and hold the remaining memos to the limits of
    // the body.
    return name == QLatin1String("txtTitolo") || name == QLatin1String("txtPagina")
           || name == QLatin1String("shpTitolo") || name == QLatin1String("shpPagina");
}

// What the pages say, one line per body memo, in order: "name: text".
QStringList bodyMemos(const QList<output::Page>& pages)
{
    // The text is kept as the memo has it, including the line break inside a total, so an expected
    // line must contain the "\n" as well.
    QStringList l;
    for (const output::Page& page : pages)
        for (const output::Memo& m : page.memos)
            if (!isBand(m.name))
                l.append(m.name + QStringLiteral(": ") + m.text);
    return l;
}

// The text on paper, with the line break of a total as a blank.
QString onPaper(const QString& text) { return QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified(); }

QString writePdf(const QString& path, const QList<output::Page>& pages)
{
    // An empty path tells the caller that drawing failed. The writer goes out of scope on return,
    // before the caller gives the file to the poppler tools.
    QPdfWriter writer(path);
    writer.setResolution(300);
    // With margins of zero the page's origin is the corner of the paper. The tests compare memo
    // rectangles in millimetres directly with word positions on the printed sheet, so a margin
    // here would shift every comparison.
    writer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter));
    if (!output::drawPages(writer, pages))
        return {};
    return path;
}

QImage pageImage(const QString& pdfPath, int page, int dpi)
{
    // Pages are numbered from 1, as pdftoppm counts them. With -singlefile the tool writes exactly
    // prefix + ".png" and adds no page number. If there is no such file the image is null, which
    // the caller checks.
    const QString prefix = pdfPath + QStringLiteral(".page%1").arg(page);
    pdf::run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
                                          QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                          QString::number(page), QStringLiteral("-singlefile"), pdfPath, prefix});
    return QImage(prefix + QStringLiteral(".png"));
}

// The words of `page` whose centre lies in `rect` (mm), in reading order:
// by row of `pitch` mm when the memo has several lines, then left to right.
QList<pdf::Word> wordsIn(const pdf::Page& page, const QRectF& rect, double pitch)
{
    // A word is taken by its centre, so one that sticks out over the edge is still found and a
    // later check can report it. Words are sorted by row number and not by raw height, because
    // boxes on one line may differ slightly: with a pitch of 5 mm, centres 6 and 7 mm below the
    // top both fall in row 1. A pitch of 0 puts everything in one row.
    QList<pdf::Word> found;
    for (const pdf::Word& w : page.words)
        if (rect.contains(w.box.center()))
            found.append(w);
    const auto row = [&](const pdf::Word& w) { return pitch > 0 ? int((w.box.center().y() - rect.top()) / pitch) : 0; };
    std::sort(found.begin(), found.end(), [&](const pdf::Word& a, const pdf::Word& b) {
        return row(a) != row(b) ? row(a) < row(b) : a.box.left() < b.box.left();
    });
    return found;
}

QString joined(const QList<pdf::Word>& words)
{
    // Compatibility normalisation turns the single ligature character back into the letters "f"
    // and "i", so the result can be compared with the memo's text.
    QStringList t;
    for (const pdf::Word& w : words)
        t.append(w.text);
    // The PDF may set "fi" as one ligature glyph.
    return t.join(QLatin1Char(' ')).normalized(QString::NormalizationForm_KC);
}

} // namespace

// The tests climb from counting to paper: figures against a separate count, texts against fixed
// sentences, pages against the figures, and last a PDF against the pages. They share just the
// temporary directory, where tests use different file names; it is deleted with the object.
class TestStatistics : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

private slots:
    // Cards with values drawn by a seeded generator, in every spelling the
    // fields meet: lists with commas and semicolons, a value named twice,
    // letters in other cases, empty pieces, years inside other text, running
    // times and prices readable or not; and loans open, returned, due today,
    // overdue, twice open, of a card the archive does not hold. The small
    // archive has a tie across the twentieth director, decided by name; the
    // large one is read in many runs, and a value first met in a later one
    // must keep its first spelling and add to the same count.
    void countsAgreeWithACardByCardCount_data()
    {
        QTest::addColumn<int>("cards");
        QTest::addColumn<bool>("tieAtLimit");
        QTest::newRow("four hundred cards") << 400 << true;
        QTest::newRow("forty thousand cards") << 40000 << false;
    }
    void countsAgreeWithACardByCardCount()
    {
        QFETCH(int, cards);
        QFETCH(bool, tieAtLimit);
        const storage::RecordLayout& layout = storage::dvdCardLayout();
        // The number of cards is part of the name, so each data row has its own archive.
        // appendLoan adds to the loans already stored, so rows sharing a loans file would see each
        // other's records.
        const QString path = dir_.filePath(QStringLiteral("Generata%1.dvd").arg(cards));
        // The small archive must have a tie at the twentieth director, which is checked further
        // down. Another seed, or a `pick` added, removed or moved, changes everything drawn after
        // it and can lose that tie. The standard fixes the numbers mt19937 gives, and taking the
        // remainder avoids std::uniform_int_distribution, whose results may differ between
        // libraries.
        std::mt19937 random(4412);
        const auto pick = [&](int n) { return int(random() % unsigned(n)); };
        // Another spelling in ASCII letters only: "WESTERN", "western".
        const auto spelled = [&](const QString& v) {
            // One draw decides for the whole value: 0 makes it upper case, 1 lower case, and 2 to
            // 5 leave it alone, so about a third change. Accented letters are not touched, which
            // keeps each spelling under the same folded key.
            const int how = pick(6);
            QString s = v;
            for (QChar& c : s) {
                if (how == 0 && c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                    c = QChar(c.unicode() - 32);
                if (how == 1 && c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                    c = QChar(c.unicode() + 32);
            }
            return s;
        };
        const QStringList separators = {QStringLiteral(", "), QStringLiteral(";"), QStringLiteral(" , "),
                                        QStringLiteral(","), QStringLiteral(" ; ")};
        // 1 to `most` values of `pool`, the first ones more often; sometimes a
        // value twice or an empty piece; none now and then.
        const auto list = [&](const QStringList& pool, int most) {
            // One card in nine gets no value, either as an empty text or as " , ", which is not
            // empty but holds only empty pieces. Both must be counted as cards without a value.
            if (pick(9) == 0)
                return pick(2) ? QString() : QStringLiteral(" , ");
            QStringList values;
            // Taking the smaller of two draws favours the front of the pool: with seven countries
            // the first comes up in about 13 of 49 draws and the last in 1 of 49. Since the
            // smaller is the same in either order, the order in which the compiler evaluates the
            // two calls does not matter.
            for (int k = 0, n = 1 + pick(most); k < n; ++k)
                values.append(spelled(pool[std::min(pick(int(pool.size())), pick(int(pool.size())))]));
            // The repeat is spelled anew and may come out as "Western, WESTERN". It must still
            // count once for this card.
            if (pick(8) == 0)
                values.append(spelled(values.first()));
            // An empty value at the end leaves a trailing separator, as in "Noir;", and that must
            // not be counted as a value.
            if (pick(10) == 0)
                values.append(QString());
            QString text;
            for (qsizetype k = 0; k < values.size(); ++k)
                text += (k ? separators[pick(int(separators.size()))] : QString()) + values[k];
            return text;
        };
        const QStringList genres = {"Western", "Dramma",     "Commedia",     "Fantascienza", "Noir",
                                    "Horror",  "Animazione", "Documentario", "Musicale",     "Guerra"};
        const QStringList countries = {"Italia", "Francia", "USA", "Regno Unito", "Germania", "Giappone", "Spagna"};
        // The pool has 32 names, more than output::topPeople, so the list of directors really is
        // cut. The names with accented letters pass through the card's text encoding and through
        // the folding, which must leave those letters alone.
        QStringList people;
        for (const char* name : {"Federico Fellini",
                                 "Sergio Leone",
                                 "Luis Buñuel",
                                 "François Truffaut",
                                 "Michelangelo Antonioni",
                                 "Vittorio De Sica",
                                 "Luchino Visconti",
                                 "Pier Paolo Pasolini",
                                 "Totò",
                                 "Akira Kurosawa",
                                 "Billy Wilder",
                                 "Ingmar Bergman",
                                 "Nanni Moretti",
                                 "Ettore Scola",
                                 "Dino Risi",
                                 "Mario Monicelli",
                                 "Elio Petri",
                                 "Lina Wertmüller",
                                 "Marco Bellocchio",
                                 "Bernardo Bertolucci",
                                 "Liliana Cavani",
                                 "Alberto Sordi",
                                 "Monica Vitti",
                                 "Sophia Loren",
                                 "Anna Magnani",
                                 "Gian Maria Volonté",
                                 "Claudia Cardinale",
                                 "Marcello Mastroianni",
                                 "Giulietta Masina",
                                 "Ugo Tognazzi",
                                 "Vittorio Gassman",
                                 "Stefania Sandrelli"})
            people.append(QString::fromUtf8(name));
        const QStringList yearForms = {"%1", "circa %1", "%1-%2", "%1 (restaurato)", "anno %1"};

        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // n counts from 0 but cards are numbered from 1: the record at n = 0 is card 1. The loans
        // below use the card number, so `cards` means the last card.
        for (int n = 0; n < cards; ++n) {
            storage::Record card(layout);
            card.setValue(QStringLiteral("txtTitolo"), QStringLiteral("Film %1").arg(n + 1));
            card.setValue(QStringLiteral("txtGenere"), list(genres, 3));
            card.setValue(QStringLiteral("txtNazione"), list(countries, 2));
            card.setValue(QStringLiteral("txtRegista"), list(people, 2));
            card.setValue(QStringLiteral("txtProtagonista"), list(people, 1));
            const int year = 1925 + pick(100);
            switch (pick(10)) {
            case 0:
                break; // no year
            case 1:
                // Two digits after an apostrophe, such as "'87", are not a four-digit year, so the
                // card belongs to no decade.
                card.setValue(QStringLiteral("txtAnno"),
                              QStringLiteral("'%1").arg(year % 100, 2, 10, QLatin1Char('0')));
                break;
            case 2: // five digits are no year; the year after them is
                card.setValue(QStringLiteral("txtAnno"), QStringLiteral("12345 / %1").arg(year));
                break;
            default:
                // "%2" is replaced by hand because not every form has it, and a second arg()
                // without a place to fill would only give a warning. With 1987 the form "%1-%2"
                // becomes "1987-1990": two decades, of which the first year's counts.
                card.setValue(QStringLiteral("txtAnno"), QString(yearForms[pick(int(yearForms.size()))])
                                                             .replace(QStringLiteral("%2"), QString::number(year + 3))
                                                             .arg(year));
            }
            card.setValue(QStringLiteral("txtDurata"), QString::fromUtf8(durations[pick(std::size(durations))].text));
            card.setValue(QStringLiteral("txtPrezzo"), QString::fromUtf8(prices[pick(std::size(prices))].text));
            // The archive is read back in steps of recordSize, so one record of another length
            // would shift all those after it.
            QVERIFY(file.write(card.encode()) == layout.recordSize());
        }
        // Closing flushes the buffered records to disk. collectionStatistics opens the archive by
        // its path and would otherwise miss the last ones.
        file.close();

        // The loans: the last record of a card that is still out is its loan.
        const QString loansPath = storage::loansPath(path);
        const QDate yesterday = today.addDays(-1), tomorrow = today.addDays(1);
        // Cards 3, 4 and 5 stand around the boundary: due yesterday is overdue, due today or
        // tomorrow is not. Card 6 has no due date, so it is lent but never overdue. Card 8 came
        // back and went out again, card 9 has two open loans but is one DVD, and the last two
        // records lie on the archive's edge and beyond it.
        const QList<storage::Loan> loans = {
            testing::loan(3, QStringLiteral("Anna"), QStringLiteral("01/05/2025"), dateText(yesterday)),
            testing::loan(10, QStringLiteral("Bruno"), QStringLiteral("01/01/2025"), QStringLiteral("01/02/2025")),
            testing::loan(4, QStringLiteral("Carla"), QStringLiteral("01/06/2025"), dateText(today)),
            testing::loan(5, QStringLiteral("Dario"), QStringLiteral("01/06/2025"), dateText(tomorrow)),
            testing::loan(6, QStringLiteral("Elena"), QStringLiteral("01/06/2025")),
            testing::loan(7, QStringLiteral("Franco"), QStringLiteral("01/01/2025"), QStringLiteral("01/02/2025"),
                          QStringLiteral("03/02/2025")),
            testing::loan(8, QStringLiteral("Gina"), QStringLiteral("01/01/2025"), QStringLiteral("01/02/2025"),
                          QStringLiteral("03/02/2025")),
            testing::loan(8, QStringLiteral("Gina"), QStringLiteral("10/06/2025"), dateText(tomorrow)),
            testing::loan(9, QStringLiteral("Ivo"), QStringLiteral("01/03/2025"), QStringLiteral("01/04/2025")),
            testing::loan(9, QStringLiteral("Ivo"), QStringLiteral("02/03/2025"), QStringLiteral("02/04/2025")),
            testing::loan(cards, QStringLiteral("Luca"), QStringLiteral("01/03/2025"), QStringLiteral("01/04/2025")),
            testing::loan(cards + 5, QStringLiteral("Mara"), QStringLiteral("01/03/2025"), dateText(yesterday)),
        };
        // Keyed by card, so a later open loan replaces an earlier one and card 9 counts once. A
        // returned record is just skipped and does not remove an open one; the list above has no
        // card where that would matter.
        QHash<qint64, storage::Loan> out;
        for (const storage::Loan& l : loans) {
            QVERIFY(storage::appendLoan(loansPath, l).ok);
            if (l.returnedOn.isEmpty())
                out.insert(l.card, l);
        }
        qint64 lent = 0, overdue = 0;
        for (const storage::Loan& l : out) {
            if (l.card > cards)
                continue;
            ++lent;
            // A loan without a due date gives an invalid QDate, which Qt orders before every valid
            // one. Without the isValid test card 6 would be counted as overdue.
            const QDate due = QDate::fromString(l.dueOn, QStringLiteral("dd/MM/yyyy"));
            overdue += due.isValid() && due < today ? 1 : 0;
        }

        // The count made here, from each stored card decoded.
        Count genre, decade, country, director, actor;
        NumberTotal minutes, price;
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.size(), qint64(cards) * layout.recordSize());
        // Matches a run of exactly four digits; the looks before and after refuse a longer number.
        // The group keeps the first three, so "1987" gives "198" and the decade "1980-1989". The
        // first match wins when a text has two years.
        static const QRegularExpression firstYear(QStringLiteral("(?<![0-9])([0-9]{3})[0-9](?![0-9])"));
        for (int n = 0; n < cards; ++n) {
            // Counting the decoded cards, and not the texts drawn above, compares both sides on
            // what the archive really holds, whatever a field does to its text when it is stored.
            const storage::Record card = storage::Record::decode(layout, file.read(layout.recordSize()));
            genre.take(card.value(QStringLiteral("txtGenere")));
            country.take(card.value(QStringLiteral("txtNazione")));
            director.take(card.value(QStringLiteral("txtRegista")));
            actor.take(card.value(QStringLiteral("txtProtagonista")));
            const auto y = firstYear.match(card.value(QStringLiteral("txtAnno")));
            decade.takeWhole(y.hasMatch() ? y.captured(1) + QStringLiteral("0-") + y.captured(1) + QStringLiteral("9")
                                          : QString());
            tally(minutes, durations, std::size(durations), card.value(QStringLiteral("txtDurata")));
            tally(price, prices, std::size(prices), card.value(QStringLiteral("txtPrezzo")));
        }
        const Tally directors = director.byCount();
        // The check of the tie reads the place just after the limit, so there must be at least one
        // director more than are listed.
        QVERIFY(directors.values.size() > output::topPeople);
        if (tieAtLimit)
            QCOMPARE(directors.values[output::topPeople - 1].count, directors.values[output::topPeople].count);

        const std::optional<CollectionStatistics> s = output::collectionStatistics(path, loansPath, today);
        QVERIFY(s);
        QCOMPARE(s->cards, qint64(cards));
        QCOMPARE(lines(s->genres), lines(genre.byCount()));
        QCOMPARE(lines(s->decades), lines(decade.byName()));
        QCOMPARE(lines(s->countries), lines(country.byCount()));
        QCOMPARE(lines(s->directors), lines(director.byCount(output::topPeople)));
        QCOMPARE(lines(s->actors), lines(actor.byCount(output::topPeople)));
        // Guards the generated data: had no card lacked a genre or a year, the comparisons above
        // would pass without having tested that case.
        QVERIFY(s->genres.without > 0 && s->decades.without > 0);
        for (const auto& [got, expected] : {std::pair {s->minutes, minutes}, std::pair {s->price, price}}) {
            QCOMPARE(got.read, expected.read);
            QCOMPARE(got.unread, expected.unread);
            QCOMPARE(got.empty, expected.empty);
            // Sums of decimal fractions may round in another order: a share of the total.
            QVERIFY2(qAbs(got.total - expected.total) <= 1e-9 * qAbs(expected.total),
                     qPrintable(QStringLiteral("%1 against %2").arg(got.total).arg(expected.total)));
            // The same kind of guard for the numbers: readable, unreadable and empty texts must
            // all have come up, or part of the comparison would be zero against zero.
            QVERIFY(expected.read > 0 && expected.unread > 0 && expected.empty > 0);
        }
        QCOMPARE(s->lentNow, lent);
        QCOMPARE(s->overdue, overdue);
        QCOMPARE(lent, qint64(8)); // 3, 4, 5, 6, 8, 9, 10 and the last card; 7 is back, the other is no card of ours
        QCOMPARE(overdue, qint64(4)); // 3, 9, 10 and the last card
    }

    // No cards is zero of everything, told on one page; a loan of a card the
    // archive does not hold is no DVD lent.
    void archiveWithoutCards_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("missing");
        QTest::newRow("missing file") << QByteArray() << true;
        QTest::newRow("empty file") << QByteArray() << false;
        QTest::newRow("less than one card") << QByteArray(100, 'x') << false;
    }
    void archiveWithoutCards()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, missing);
        // The three data rows use the same name, so what an earlier row left is removed first.
        // Removing a file that is not there does no harm, and the result is not looked at.
        const QString path = dir_.filePath(QStringLiteral("Vuota.dvd"));
        QFile::remove(path);
        if (!missing)
            testing::writeBytes(path, bytes);
        const QString loansPath = storage::loansPath(path);
        QFile::remove(loansPath);
        // This loan is open and long past due, so it would count as lent and overdue if the
        // archive held a card 1. With no cards, both numbers must stay 0.
        QVERIFY(storage::appendLoan(loansPath, testing::loan(1, QStringLiteral("Anna"), QStringLiteral("01/01/2025"),
                                                             QStringLiteral("01/02/2025")))
                    .ok);

        const std::optional<CollectionStatistics> s = output::collectionStatistics(path, loansPath, today);
        QVERIFY(s);
        QCOMPARE(s->cards, qint64(0));
        for (const Tally* t : {&s->genres, &s->decades, &s->countries, &s->directors, &s->actors}) {
            QVERIFY(t->values.isEmpty());
            QCOMPARE(t->without, qint64(0));
        }
        for (const NumberTotal* t : {&s->minutes, &s->price})
            QVERIFY(t->total == 0 && t->read == 0 && t->unread == 0 && t->empty == 0);
        QCOMPARE(s->lentNow, qint64(0));
        QCOMPARE(s->overdue, qint64(0));
        QCOMPARE(QFile::exists(path), !missing); // reading creates nothing

        const QList<output::Page> pages = output::statisticsPages(*s, QStringLiteral("Vuota"), QDate(2025, 3, 7));
        QCOMPARE(pages.size(), 1);
        // Title, message and footer are all there is: an empty collection gets no section headings
        // and no rows. The two shapes checked below are the bands, so there are no bars either.
        QCOMPARE(pages[0].memos.size(), 3);
        QCOMPARE(pages[0].memo(QStringLiteral("txtTitolo"))->text,
                 QStringLiteral("Statistiche della collezione: Vuota"));
        QCOMPARE(pages[0].memo(QStringLiteral("txtSchede"))->text, QStringLiteral("Nessuna scheda nella collezione."));
        QCOMPARE(pages[0].memo(QStringLiteral("txtPagina"))->text,
                 QStringLiteral("Stampa eseguita in data 07/03/2025"));
        QCOMPARE(pages[0].shapes.size(), 2);
        QCOMPARE(pages[0].shapes[0].name + QLatin1Char(' ') + pages[0].shapes[1].name,
                 QStringLiteral("shpTitolo shpPagina"));
    }

    // An archive that is there but cannot be read is no result, never an empty collection.
    void unreadableArchiveIsNoResult()
    {
        // A directory under the archive's name exists but cannot be read as a file. Unlike a file
        // with its read permission taken away, this also works when the tests run as root.
        const QString path = dir_.filePath(QStringLiteral("Cartella.dvd"));
        QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("Cartella.dvd")));
        QVERIFY(!output::collectionStatistics(path, storage::loansPath(path), today));
    }

    void numbersReadFromCards_data()
    {
        QTest::addColumn<bool>("isPrice");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value"); // < 0: does not read as a number
        // For an empty text `*w.text` is the terminating zero, and the expected value becomes -1:
        // these functions find no number in it. Telling empty from unreadable is left to the
        // counters of the statistics.
        for (const Worth& w : durations)
            QTest::addRow("durata \"%s\"", w.text) << false << QString::fromUtf8(w.text) << (*w.text ? w.value : -1);
        for (const Worth& w : prices)
            QTest::addRow("prezzo \"%s\"", w.text) << true << QString::fromUtf8(w.text) << (*w.text ? w.value : -1);
        QTest::newRow("durata con blanks") << false << QStringLiteral("  116 min ") << 116.0;
        QTest::newRow("durata 116 min.") << false << QStringLiteral("116 min.") << 116.0;
        QTest::newRow("durata di sole lettere") << false << QStringLiteral("min") << -1.0;
        QTest::newRow("durata con due decimali") << false << QStringLiteral("90,5,5") << -1.0;
        QTest::newRow("prezzo EUR davanti") << true << QStringLiteral("EUR 5,50") << 5.5;
        QTest::newRow("prezzo con migliaia e punti") << true << QStringLiteral("1.234.567,89") << 1234567.89;
        QTest::newRow("prezzo senza cifre dopo la virgola") << true << QStringLiteral("18,") << -1.0;
        QTest::newRow("prezzo senza cifre prima") << true << QStringLiteral(",99") << -1.0;
        QTest::newRow("prezzo con il dollaro") << true << QStringLiteral("$ 18,99") << -1.0;
        // No row can expect a negative number, since a value below 0 means that the text must be
        // refused. Here "-5" has to be refused and not read as 5.
        QTest::newRow("prezzo negativo") << true << QStringLiteral("-5") << -1.0;
        QTest::newRow("prezzo fuori dalla code page") << true << QStringLiteral("18,99 ₺") << -1.0;
    }
    void numbersReadFromCards()
    {
        QFETCH(bool, isPrice);
        QFETCH(QString, text);
        QFETCH(double, value);
        const std::optional<double> read = isPrice ? output::priceOf(text) : output::minutesOf(text);
        if (value < 0) {
            QVERIFY2(!read, qPrintable(QString::number(read.value_or(0))));
            return;
        }
        QVERIFY(read);
        // The bound is absolute, yet fits the largest row too: near 1234567.89 neighbouring
        // doubles are about 2.3e-10 apart, so 1e-9 leaves room for a few steps of rounding.
        QVERIFY2(qAbs(*read - value) < 1e-9, qPrintable(QString::number(*read, 'f', 6)));
    }

    void totalsAndLoansTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // The order is total, read, unread, empty, as NumberTotal's fields are filled. The rows
        // call the functions while the table is being built, so the test itself only compares two
        // strings.
        const auto minutes = [](double total, qint64 read, qint64 unread, qint64 empty) {
            return output::runningTimeText({total, read, unread, empty});
        };
        const auto price = [](double total, qint64 read, qint64 unread, qint64 empty) {
            return output::priceText({total, read, unread, empty});
        };
        QTest::newRow("durata, migliaia di ore")
            << minutes(1234 * 60 + 5, 9800, 200, 0)
            << QStringLiteral("Durata totale: 1.234 ore e 5 minuti (9.800 schede; 200 senza una durata leggibile)");
        QTest::newRow("durata, illeggibili e vuote")
            << minutes(120, 2, 200, 15)
            << QStringLiteral("Durata totale: 2 ore (2 schede; 200 senza una durata leggibile, 15 senza durata)");
        QTest::newRow("durata, al singolare")
            << minutes(61, 1, 0, 0) << QStringLiteral("Durata totale: 1 ora e 1 minuto (1 scheda)");
        // Below one hour the text has no hours part, and 45.6 is rounded to 46. The unread count
        // is 0 and is left out, while the one empty text is named.
        QTest::newRow("durata, minuti arrotondati")
            << minutes(45.6, 1, 0, 1) << QStringLiteral("Durata totale: 46 minuti (1 scheda; 1 senza durata)");
        QTest::newRow("durata, nessuna leggibile")
            << minutes(0, 0, 3, 1)
            << QStringLiteral("Durata totale: nessuna durata leggibile (3 senza una durata leggibile, 1 senza durata)");
        QTest::newRow("prezzo, migliaia")
            << price(12345.67, 9800, 3, 0)
            << QStringLiteral("Prezzo totale: 12.345,67 € (9.800 schede; 3 senza un prezzo leggibile)");
        QTest::newRow("prezzo, centesimi")
            << price(0.5, 1, 0, 2) << QStringLiteral("Prezzo totale: 0,50 € (1 scheda; 2 senza prezzo)");
        // The sum is 37.984 and must be shown as 37,98: rounding is done once on the total, to two
        // decimals.
        QTest::newRow("prezzo, somma arrotondata al centesimo")
            << price(18.99 + 18.99 + 0.004, 3, 0, 0) << QStringLiteral("Prezzo totale: 37,98 € (3 schede)");
        QTest::newRow("prezzo, nessuno leggibile")
            << price(0, 0, 0, 4) << QStringLiteral("Prezzo totale: nessun prezzo leggibile (4 senza prezzo)");
        // The arguments are the DVDs out and how many of them are overdue. The rows cover the
        // plural, the singular "scaduto" for 1, none overdue and none lent.
        QTest::newRow("prestiti con scaduti")
            << output::loansText(12, 3) << QStringLiteral("DVD in prestito: 12, di cui 3 scaduti");
        QTest::newRow("prestiti, uno scaduto")
            << output::loansText(1234, 1) << QStringLiteral("DVD in prestito: 1.234, di cui 1 scaduto");
        QTest::newRow("prestiti senza scaduti")
            << output::loansText(5, 0) << QStringLiteral("DVD in prestito: 5, nessuno scaduto");
        QTest::newRow("nessun prestito") << output::loansText(0, 0) << QStringLiteral("Nessun DVD in prestito");
    }
    void totalsAndLoansTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(text, expected);
    }

    // The sections in their order under their headings, each value's row with
    // its name, its number and a bar to the scale of the section's largest
    // count; the cards without a value after the rows, "Nessun valore." for a
    // section with none; the totals and the loans in the window's texts.
    void sheetHasTheSectionsInOrderAndBarsToScale()
    {
        const CollectionStatistics s = smallStatistics();
        const QList<output::Page> pages = output::statisticsPages(s, QStringLiteral("Western"), QDate(2024, 3, 7));
        QStringList headings;
        // The comparison is exact, and a section running onto a new page would add a heading
        // ending in " (segue)". The small statistics must therefore stay short enough that no
        // section is broken.
        for (const output::Memo& m : memosNamed(pages, QStringLiteral("tit")))
            headings.append(m.text);
        QCOMPARE(headings, (QStringList {"Schede", "Generi", "Decenni", "Nazioni", "Registi con più film",
                                         "Protagonisti con più film", "Durata e prezzo", "Prestiti"}));
        const QStringList body = bodyMemos(pages);
        // True when the line is found and the body line just before it is `previous`. Testing at >
        // 0 covers both a line that is missing (-1) and one with nothing before it (0).
        const auto after = [&](const QString& line, const QString& previous) {
            const qsizetype at = body.indexOf(line);
            return at > 0 && body[at - 1] == previous;
        };
        QVERIFY(
            after(QStringLiteral("txtSchede: Schede nella collezione: 9.800"), QStringLiteral("titSchede: Schede")));
        QVERIFY(after(QStringLiteral("txtGeneri1: Western"), QStringLiteral("titGeneri: Generi")));
        QVERIFY(after(QStringLiteral("txtSenzaGeneri: Senza valore: 12"), QStringLiteral("numGeneri4: 1")));
        QVERIFY(after(QStringLiteral("txtDecenni1: 1950-1959"), QStringLiteral("titDecenni: Decenni")));
        // The decades have no cards without a value, and then the line is left out instead of
        // showing a zero.
        QVERIFY(memosNamed(pages, QStringLiteral("txtSenzaDecenni")).isEmpty());
        QVERIFY(after(QStringLiteral("txtNessunNazioni: Nessun valore."), QStringLiteral("titNazioni: Nazioni")));
        QVERIFY(after(QStringLiteral("txtSenzaNazioni: Senza valore: 9.800"),
                      QStringLiteral("txtNessunNazioni: Nessun valore.")));
        QVERIFY(after(QStringLiteral("txtDurata: Durata totale: 1.234 ore e 5 minuti\n(9.600 schede; 200 senza una "
                                     "durata leggibile)"),
                      QStringLiteral("titDurataPrezzo: Durata e prezzo")));
        QCOMPARE(onPaper(memosNamed(pages, QStringLiteral("txtDurata")).first().text),
                 output::runningTimeText(s.minutes));
        QCOMPARE(onPaper(memosNamed(pages, QStringLiteral("txtPrezzo")).first().text), output::priceText(s.price));
        QVERIFY(after(QStringLiteral("txtPrestiti: DVD in prestito: 12, di cui 3 scaduti"),
                      QStringLiteral("titPrestiti: Prestiti")));

        // Each row: name at the margin, bar from the bar area's left edge as long
        // as the count against the largest, the number just after the bar.
        const auto verifyRows = [&](const QString& stem, const Tally& t) {
            // The scale comes from the largest count wherever it stands. The decades are in time
            // order, so their first row, 300, must get a quarter of the bar area because the
            // second has 1200.
            qint64 largest = 0;
            for (const CountedValue& v : t.values)
                largest = std::max(largest, v.count);
            for (qsizetype i = 0; i < t.values.size(); ++i) {
                const QString rank = stem + QString::number(i + 1);
                bool found = false;
                for (const output::Page& page : pages) {
                    // The test does not know which page a row landed on, so it looks for the bar
                    // on all of them and then expects the name and the number on that same page.
                    // The bar's name is compared whole, as a prefix would take "barGeneri10" for
                    // "barGeneri1".
                    const auto bar =
                        std::find_if(page.shapes.cbegin(), page.shapes.cend(),
                                     [&](const output::Shape& x) { return x.name == QStringLiteral("bar") + rank; });
                    if (bar == page.shapes.cend())
                        continue;
                    found = true;
                    const output::Memo* name = page.memo(QStringLiteral("txt") + rank);
                    const output::Memo* number = page.memo(QStringLiteral("num") + rank);
                    QVERIFY2(name && number, qPrintable(rank));
                    const double expected =
                        std::max(sheet::shortestBar, sheet::barAreaWidth * double(t.values[i].count) / double(largest));
                    QVERIFY2(qAbs(bar->rect.width() - expected) < 1e-9, qPrintable(rank));
                    QCOMPARE(bar->rect.left(), sheet::barLeft);
                    QVERIFY(bar->fill.isValid());
                    QCOMPARE(name->text, t.values[i].name);
                    QCOMPARE(name->rect.left(), sheet::margin);
                    QVERIFY(name->rect.right() < bar->rect.left());
                    QCOMPARE(number->text, QLocale(QLocale::Italian).toString(t.values[i].count));
                    QVERIFY(number->rect.left() > bar->rect.right() && number->rect.left() < bar->rect.right() + 3);
                    QVERIFY(qAbs(name->rect.center().y() - bar->rect.center().y()) < 1e-9
                            && qAbs(number->rect.center().y() - bar->rect.center().y()) < 1e-9);
                }
                QVERIFY2(found, qPrintable(rank));
            }
        };
        verifyRows(QStringLiteral("Generi"), s.genres);
        verifyRows(QStringLiteral("Decenni"), s.decades); // in time order, the largest second
        verifyRows(QStringLiteral("Registi"), s.directors);
        verifyRows(QStringLiteral("Protagonisti"), s.actors);
        // The rows above are checked with QLocale, so this fixed text makes sure that the
        // separator really is the Italian dot.
        QCOMPARE(memosNamed(pages, QStringLiteral("numGeneri3")).first().text, QStringLiteral("1.234"));
        for (const output::Page& page : pages)
            QCOMPARE(page.memo(QStringLiteral("txtPagina"))->text,
                     QStringLiteral("Stampa eseguita in data 07/03/2024"));
    }

    // However long the sections, they run on over the pages with every row once,
    // in order, whole and inside the body; no page ends with a heading, and a
    // section continued on a new page is headed there again. The genres grow a
    // row at a time so that the next heading falls at every place near a page's bottom.
    void longSectionsRunOnWithoutSplitsOrLoneHeadings()
    {
        CollectionStatistics s = smallStatistics();
        s.countries = falling(45, 700, 3);
        int continued = 0;
        // These are 81 lengths. Each further genre pushes the following sections down by a row, so
        // headings and breaks meet the bottom of a page in many positions.
        for (int n = 30; n <= 110; ++n) {
            s.genres = falling(n, 5000, 1);
            const QList<output::Page> pages = output::statisticsPages(s, QStringLiteral("Western"), QDate(2024, 3, 7));
            const QString where = QStringLiteral("%1 genres").arg(n);
            QVERIFY2(pages.size() >= 2, qPrintable(where));
            QStringList order;
            output::Memo lastHeading;
            for (qsizetype p = 0; p < pages.size(); ++p) {
                const output::Page& page = pages[p];
                // Rows by their top: none overlaps the next, all inside the body.
                std::map<double, double> rows; // top, bottom
                QList<output::Memo> body;
                for (const output::Memo& m : page.memos)
                    if (!isBand(m.name))
                        body.append(m);
                for (const output::Memo& m : body) {
                    QVERIFY2(m.rect.top() >= sheet::bodyTop - 1e-9 && m.rect.bottom() <= sheet::bodyBottom + 1e-9,
                             qPrintable(where + QLatin1Char(' ') + m.name));
                    // Memos with the same top share an entry, whose bottom becomes the lowest
                    // among them; a new entry starts from 0. The map sorts by top, so the loop
                    // below needs to compare each row only with the one before it.
                    rows[m.rect.top()] = std::max(rows[m.rect.top()], m.rect.bottom());
                }
                double bottom = 0;
                for (const auto& [top, rowBottom] : rows) {
                    QVERIFY2(top >= bottom - 1e-9, qPrintable(where));
                    bottom = rowBottom;
                }
                // The order of the memos in the page need not be their order on paper, so they are
                // sorted by height. The stable sort leaves memos of one row in the order they had.
                std::stable_sort(body.begin(), body.end(), [](const output::Memo& a, const output::Memo& b) {
                    return a.rect.top() < b.rect.top();
                });
                QVERIFY2(!body.last().name.startsWith(QLatin1String("tit")),
                         qPrintable(where + QStringLiteral(": page %1 ends with ").arg(p + 1) + body.last().text));
                if (p > 0 && !body.first().name.startsWith(QLatin1String("tit")))
                    QFAIL(qPrintable(where + QStringLiteral(": page %1 starts with ").arg(p + 1) + body.first().name));
                // The heading of a continued section must have the same name as the last one seen,
                // and its text with " (segue)" added. `lastHeading` lives outside the page loop,
                // so here it still holds the heading from an earlier page.
                if (body.first().text.endsWith(QLatin1String(" (segue)"))) {
                    ++continued;
                    QCOMPARE(body.first().name, lastHeading.name);
                    QCOMPARE(body.first().text, lastHeading.text + QStringLiteral(" (segue)"));
                }
                // Continued headings do not replace `lastHeading`. If they did, a section reaching
                // a third page would be expected to end in " (segue) (segue)".
                for (const output::Memo& m : body) {
                    order.append(m.name);
                    if (m.name.startsWith(QLatin1String("tit")) && !m.text.endsWith(QLatin1String(" (segue)")))
                        lastHeading = m;
                }
            }
            QStringList expected;
            for (int i = 1; i <= n; ++i)
                expected.append(QStringLiteral("txtGeneri%1").arg(i));
            // The pattern asks for a digit after the name, so the heading and txtSenzaGeneri are
            // left out. Comparing whole lists shows a row that is lost, doubled or out of place.
            QCOMPARE(order.filter(QRegularExpression(QStringLiteral("^txtGeneri\\d"))), expected);
            QCOMPARE(order.filter(QRegularExpression(QStringLiteral("^txtNazioni\\d"))).size(), 45);
            // indexOf gives -1 for a name that is missing, which can never be greater than the
            // place of a row, so this also proves that the line is there.
            QVERIFY(order.indexOf(QStringLiteral("txtSenzaGeneri"))
                    > order.indexOf(QStringLiteral("txtGeneri%1").arg(n)));
            QVERIFY(order.indexOf(QStringLiteral("titDecenni")) > order.indexOf(QStringLiteral("txtSenzaGeneri")));
            QCOMPARE(order.last(), QStringLiteral("txtPrestiti"));
        }
        // Without at least one continued section, the checks of the repeated heading would never
        // have run.
        QVERIFY(continued > 0);
    }

    // The sheet drawn by the real painter into a PDF: on A4 portrait, every
    // word where its memo lies (left-aligned at the memo's edge, the bands'
    // texts centred), nothing printed outside a memo, a name too long for its
    // place cut inside it, and each bar's pixels as long as its count against
    // the largest, the number just past the bar's end.
    void printedSheetMatchesThePages()
    {
        if (!pdf::haveTools())
            QSKIP("poppler-utils (pdftotext, pdftoppm) not installed");
        CollectionStatistics s = smallStatistics();
        const QString longName = QStringLiteral("Commedia sentimentale all'italiana degli anni del boom economico");
        s.genres.values[2].name = longName;
        s.countries = falling(30, 873, 2);
        const QList<output::Page> pages = output::statisticsPages(s, QStringLiteral("Western"), QDate(2024, 3, 7));
        QVERIFY(pages.size() >= 2);
        const QString path = writePdf(dir_.filePath(QStringLiteral("statistiche.pdf")), pages);
        QVERIFY(!path.isEmpty());
        const QList<pdf::Page> printed = pdf::words(path);
        // The loops below index both lists with the same number, so a page missing from the PDF
        // has to stop the test here.
        QCOMPARE(printed.size(), pages.size());

        constexpr double tolerance = 0.5; // mm
        for (qsizetype p = 0; p < pages.size(); ++p) {
            const pdf::Page& paper = printed[p];
            QVERIFY(qAbs(paper.size.width() - 210) < 0.5 && qAbs(paper.size.height() - 297) < 0.5);
            // This direction finds printed text that no memo accounts for; the loop over the memos
            // then finds text that is missing or misplaced.
            for (const pdf::Word& w : paper.words) {
                const bool inMemo = std::any_of(pages[p].memos.cbegin(), pages[p].memos.cend(),
                                                [&](const output::Memo& m) { return m.rect.contains(w.box.center()); });
                QVERIFY2(inMemo, w.describe().constData());
            }
            for (const output::Memo& m : pages[p].memos) {
                const QString what = QStringLiteral("page %1, %2: ").arg(p + 1).arg(m.name);
                const QList<pdf::Word> words = wordsIn(paper, m.rect, m.linePitch);
                const QString text = joined(words);
                if (m.text == longName) {
                    // The long name must be cut, not lost and not printed whole: what is on paper
                    // is the beginning of the name, more than 15 characters and fewer than all of
                    // them.
                    QVERIFY2(longName.startsWith(text) && text.size() > 15 && text.size() < longName.size(),
                             qPrintable(what + text));
                } else {
                    QCOMPARE(text, onPaper(m.text));
                }
                // The indent narrows the memo on both sides and the tolerance widens it again:
                // with an indent of 2 mm the left edge moves in by 1.5 mm and the right edge by as
                // much.
                const QRectF inner =
                    m.rect.adjusted(m.indent - tolerance, -tolerance, -m.indent + tolerance, tolerance);
                for (const pdf::Word& w : words)
                    QVERIFY2(inner.contains(w.box), qPrintable(what + w.describe()));
                // A memo with a line pitch has one row more than it has line breaks, so the
                // running time with its bracketed part has two. A memo without a pitch is one row
                // as high as its rectangle, and the same formulas then give its middle.
                const int rowsOfText = m.linePitch > 0 ? int(m.text.count(QLatin1Char('\n'))) + 1 : 1;
                for (int row = 0; row < rowsOfText; ++row) {
                    QList<pdf::Word> inRow;
                    const double pitch = m.linePitch > 0 ? m.linePitch : m.rect.height();
                    for (const pdf::Word& w : words)
                        if (int((w.box.center().y() - m.rect.top()) / pitch) == row)
                            inRow.append(w);
                    QVERIFY2(!inRow.isEmpty(), qPrintable(what + QStringLiteral("row %1").arg(row)));
                    const double rowCentre = m.rect.top() + (row + 0.5) * pitch;
                    QVERIFY2(qAbs(inRow.first().box.center().y() - rowCentre) < tolerance,
                             qPrintable(what + inRow.first().describe()));
                    if (m.alignment.testFlag(Qt::AlignHCenter)) {
                        // The words of a row come sorted from left to right, so the outer edges of
                        // the first and the last span the whole text, and halfway between them is
                        // its centre.
                        const double middle = (inRow.first().box.left() + inRow.last().box.right()) / 2;
                        QVERIFY2(qAbs(middle - m.rect.center().x()) < tolerance,
                                 qPrintable(what + inRow.first().describe()));
                    } else {
                        QVERIFY2(qAbs(inRow.first().box.left() - (m.rect.left() + m.indent)) < tolerance,
                                 qPrintable(what + inRow.first().describe()));
                    }
                }
            }
        }

        // The bars in the pixels, at 300 dpi: for each value of the statistics,
        // the run of bar-coloured pixels across its row.
        constexpr int dpi = 300;
        // An inch is 25.4 mm, so at 300 dpi a millimetre is about 11.8 pixels, and the 2 pixels
        // allowed below are about 0.17 mm.
        const auto px = [](double mm) { return mm * dpi / 25.4; };
        const auto isBar = [](QColor c) {
            return qAbs(c.red() - sheet::barColour.red()) < 40 && qAbs(c.green() - sheet::barColour.green()) < 40
                   && qAbs(c.blue() - sheet::barColour.blue()) < 40;
        };
        // Counts the rows found over all pages. A row is skipped where its number is not on the
        // page, so without this total one that is on no page would go unnoticed.
        qsizetype measured = 0;
        for (qsizetype p = 0; p < pages.size(); ++p) {
            const QImage image = pageImage(path, int(p + 1), dpi);
            QVERIFY(!image.isNull());
            for (const auto& [stem, t] :
                 {std::pair {QStringLiteral("Generi"), &s.genres}, std::pair {QStringLiteral("Decenni"), &s.decades},
                  std::pair {QStringLiteral("Nazioni"), &s.countries},
                  std::pair {QStringLiteral("Registi"), &s.directors},
                  std::pair {QStringLiteral("Protagonisti"), &s.actors}}) {
                qint64 largest = 0;
                for (const CountedValue& v : t->values)
                    largest = std::max(largest, v.count);
                for (qsizetype i = 0; i < t->values.size(); ++i) {
                    const QString rank = stem + QString::number(i + 1);
                    const output::Memo* number = pages[p].memo(QStringLiteral("num") + rank);
                    if (!number)
                        continue; // on another page
                    // The number and its bar share the same centre line, so one line of pixels
                    // through the middle of the number also crosses the bar.
                    const int y = int(px(number->rect.center().y()));
                    int first = -1, last = -1;
                    // Starts at the margin, passes over the name until the first pixel of the
                    // bar's colour, and stops at the first other pixel after it. The number behind
                    // the bar is therefore not taken into the run.
                    for (int x = int(px(sheet::margin)); x < image.width(); ++x) {
                        if (isBar(image.pixelColor(x, y))) {
                            if (first < 0)
                                first = x;
                            last = x;
                        } else if (first >= 0) {
                            break;
                        }
                    }
                    const QString what =
                        QStringLiteral("page %1, %2: pixels %3..%4").arg(p + 1).arg(rank).arg(first).arg(last);
                    QVERIFY2(first >= 0, qPrintable(what));
                    const double wanted = std::max(
                        px(sheet::shortestBar), px(sheet::barAreaWidth) * double(t->values[i].count) / double(largest));
                    QVERIFY2(qAbs(first - px(sheet::barLeft)) <= 2, qPrintable(what));
                    // Both ends belong to the run, hence the + 1: pixels 100 to 109 make a bar of
                    // 10.
                    QVERIFY2(qAbs((last - first + 1) - wanted) <= 2,
                             qPrintable(what + QStringLiteral(", %1 wanted").arg(wanted)));
                    // The number just past the bar's end on paper.
                    const QList<pdf::Word> digits = wordsIn(printed[p], number->rect, 0);
                    QVERIFY2(!digits.isEmpty(), qPrintable(what));
                    // The bar ends at the right edge of its last pixel, which is last + 1,
                    // converted back to millimetres. The gap to the first digit is measured from
                    // the printed bar and not from the memo.
                    const double beyond = digits.first().box.left() - (last + 1) * 25.4 / dpi;
                    QVERIFY2(beyond > 0.5 && beyond < 2.5,
                             qPrintable(what + QStringLiteral(", number %1 mm after").arg(beyond)));
                    ++measured;
                }
            }
        }
        QCOMPARE(measured, qsizetype(s.genres.values.size() + s.decades.values.size() + s.countries.values.size()
                                     + s.directors.values.size() + s.actors.values.size()));
    }
};

// Drawing text needs the application object that this macro's main function creates. The include
// after it brings in the code moc makes for a Q_OBJECT class declared in a source file.
QTEST_MAIN(TestStatistics)
#include "test_statistics.moc"
