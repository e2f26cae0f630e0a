#include "storage/OpenLoanLines.h"

#include "storage/CardLayouts.h"
#include "storage/CodePageBytes.h"
#include "storage/RecordFile.h"
#include "storage/TextCodec.h"

#include <algorithm>
#include <cstring>

namespace storage {
namespace {

// Each open loan as the list needs it: its fields are read from its record's
// bytes as stored, never decoded, and the line is made in the code page.
struct Entry {
    qint64 card = 0;
    qint64 record = 0; // its place in the loans file
    qsizetype at = 0; // of its record in the kept bytes
    bool overdue = false;
    QDate lent;
    QByteArrayView title;
};

// Appends `text` cut to `width` bytes and filled with spaces to it.
char* fill(char* out, QByteArrayView text, int width)
{
    const qsizetype kept = std::min<qsizetype>(text.size(), width);
    if (kept > 0)
        std::memcpy(out, text.data(), size_t(kept));
    std::memset(out + kept, ' ', size_t(width - kept));
    return out + width;
}

} // namespace

OpenLoanLines openLoanLines(const QString& collectionPath, const QDate& today)
{
    OpenLoanLines result;
    const RecordLayout& loans = loanLayout();
    const int loanSize = loans.recordSize();
    QByteArray kept; // the open loans' records, one after another
    std::vector<Entry> entries;
    const LoanRecords scan =
        scanLoanRecords(loansPath(collectionPath), true, [&](const char* record, qint64 position, qint64 card) {
            entries.push_back(Entry {card, position, kept.size(), false, {}, {}});
            kept.append(record, loanSize);
        });
    if (scan.status == LoanList::Status::Failed) {
        result.status = OpenLoanLines::Status::Failed;
        return result;
    }
    result.skipped = scan.skipped;

    // Each card once: the later of two open loans of a card is its open loan.
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.card != b.card ? a.card < b.card : a.record > b.record; });
    entries.erase(
        std::unique(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.card == b.card; }),
        entries.end());

    const auto field = [&](const Entry& e, int index) {
        return trimmedBytes(fieldBytes(kept.constData() + e.at, loans.offset(index), loans.capacity(index)));
    };
    const int borrower = loans.indexOf(QStringLiteral("txtPrestatoA"));
    const int lentOn = loans.indexOf(QStringLiteral("txtDataPrestito"));
    const int dueOn = loans.indexOf(QStringLiteral("txtRestituzionePrevista"));
    for (Entry& e : entries) {
        const QDate due = parseStoredLoanDate(field(e, dueOn));
        e.overdue = due.isValid() && due < today;
        e.lent = parseStoredLoanDate(field(e, lentOn));
    }

    // The titles, taken from the lent cards in file order. Cards that lie
    // next to each other in the file come in one read; a card the collection
    // no longer holds gives an empty title.
    const RecordLayout& cards = dvdCardLayout();
    const int cardSize = cards.recordSize();
    const int title = cards.indexOf(QStringLiteral("txtTitolo"));
    RecordFile collection(collectionPath, cardSize);
    if (!entries.empty() && collection.openForReading() != RecordFile::ReadOpen::Opened) {
        result.status = OpenLoanLines::Status::Failed;
        return result;
    }
    const qint64 held = collection.count();
    const qint64 runCards = std::max<qint64>(1, (256 << 10) / cardSize);
    QByteArray titles; // the titles one after another
    std::vector<std::pair<qsizetype, qsizetype>> titleSpans(entries.size()); // offset, length
    QByteArray run;
    for (size_t first = 0; first < entries.size();) {
        size_t last = first + 1;
        while (last < entries.size() && entries[last].card == entries[last - 1].card + 1
               && qint64(last - first) < runCards)
            ++last;
        const qint64 firstCard = entries[first].card;
        const qint64 wanted = std::min<qint64>(qint64(last - first), held - firstCard + 1);
        run.resize(std::max<qint64>(wanted, 0) * cardSize);
        const qint64 read = wanted > 0 ? collection.readRunInto(firstCard, wanted, run.data()) : 0;
        for (qint64 k = 0; k < std::max<qint64>(read, 0); ++k) {
            const QByteArrayView text =
                trimmedBytes(fieldBytes(run.constData() + k * cardSize, cards.offset(title), cards.capacity(title)));
            titleSpans[first + size_t(k)] = {titles.size(), text.size()};
            titles.append(text.data(), text.size());
        }
        first = last;
    }
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i].title = QByteArrayView(titles.constData() + titleSpans[i].first, titleSpans[i].second);

    // Overdue first; within each group the longest out first, then by card.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.overdue != b.overdue)
            return a.overdue;
        if (a.lent != b.lent)
            return a.lent.isValid() && (!b.lent.isValid() || a.lent < b.lent);
        return a.card < b.card;
    });

    const QByteArray mark = toCodePage(overdueMark);
    const int dueWidth = loans.capacity(dueOn);
    constexpr int lentWidth = 10;
    const int longest = loanMarkWidth + loanTitleWidth + 1 + loanBorrowerWidth + 1 + lentWidth + 2 + dueWidth;
    CodePageLines lines;
    lines.reserve(qsizetype(entries.size()), qsizetype(entries.size()) * longest);
    std::vector<char> line(static_cast<size_t>(longest));
    for (const Entry& e : entries) {
        char* p = line.data();
        p = fill(p, e.overdue ? QByteArrayView(mark) : QByteArrayView(), loanMarkWidth);
        p = fill(p, e.title, loanTitleWidth);
        *p++ = ' ';
        p = fill(p, field(e, borrower), loanBorrowerWidth);
        *p++ = ' ';
        p = fill(p, field(e, lentOn), lentWidth);
        *p++ = ' ';
        *p++ = ' ';
        const QByteArrayView due = field(e, dueOn);
        p = std::copy(due.begin(), due.end(), p);
        lines.add(QByteArrayView(line.data(), p - line.data()), e.card);
        if (e.overdue)
            ++result.overdue;
    }
    result.lines = LineList(std::move(lines), LineList::Order::AsAdded);
    return result;
}

} // namespace storage
