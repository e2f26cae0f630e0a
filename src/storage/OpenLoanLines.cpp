#include "storage/OpenLoanLines.h"

#include "storage/CardLayouts.h"
#include "storage/CodePageBytes.h"
#include "storage/RecordFile.h"
#include "storage/TextCodec.h"

#include <algorithm>

namespace storage {

OpenLoanLines openLoanLines(const QString& collectionPath, const QDate& today)
{
    OpenLoanLines result;
    const LoanList all = readOpenLoans(loansPath(collectionPath));
    if (all.status == LoanList::Status::Failed) {
        result.status = OpenLoanLines::Status::Failed;
        return result;
    }
    result.skipped = all.skipped;

    // The open loans, each card once.
    const OpenLoans open(all.loans);
    struct Entry {
        const Loan* loan;
        bool overdue;
        QDate lent;
    };
    std::vector<Entry> entries;
    entries.reserve(size_t(open.size()));
    for (const Loan& loan : open)
        entries.push_back({&loan, loan.isOverdue(today), parseLoanDate(loan.lentOn)});
    // Overdue first; within each group the longest out first, then by card.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.overdue != b.overdue)
            return a.overdue;
        if (a.lent != b.lent)
            return a.lent.isValid() && (!b.lent.isValid() || a.lent < b.lent);
        return a.loan->card < b.loan->card;
    });

    const RecordLayout& cards = dvdCardLayout();
    const int title = cards.indexOf(QStringLiteral("txtTitolo"));
    RecordFile collection(collectionPath, cards.recordSize());
    if (!entries.empty() && collection.openForReading() != RecordFile::ReadOpen::Opened) {
        result.status = OpenLoanLines::Status::Failed;
        return result;
    }

    // The lines are made in the code page: a title is taken from its card's
    // bytes as stored, never decoded.
    const auto fill = [](QByteArray& line, QByteArrayView text, int width) {
        const qsizetype kept = std::min<qsizetype>(text.size(), width);
        line.append(text.first(kept));
        line.append(width - kept, ' ');
    };
    const QByteArray mark = toCodePage(overdueMark);
    CodePageLines lines;
    lines.reserve(qsizetype(entries.size()), qsizetype(entries.size()) * 96);
    QByteArray record;
    QByteArray line;
    for (const Entry& e : entries) {
        line.clear();
        fill(line, e.overdue ? QByteArrayView(mark) : QByteArrayView(), loanMarkWidth);
        QByteArrayView cardTitle;
        if (collection.read(e.loan->card, record))
            cardTitle = trimmedBytes(fieldBytes(record.constData(), cards.offset(title), cards.capacity(title)));
        fill(line, cardTitle, loanTitleWidth);
        line.append(' ');
        fill(line, toCodePage(e.loan->borrower), loanBorrowerWidth);
        line.append(' ');
        fill(line, toCodePage(e.loan->lentOn), 10);
        line.append("  ");
        line.append(toCodePage(e.loan->dueOn));
        lines.add(line, e.loan->card);
        if (e.overdue)
            ++result.overdue;
    }
    result.lines = LineList(std::move(lines), LineList::Order::AsAdded);
    return result;
}

} // namespace storage
