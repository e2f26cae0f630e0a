#pragma once
// The lines of the open-loans list: every open loan of a collection with the
// title of its card, overdue loans first and marked, each line carrying the
// card's position so that a chosen line loads that card. The loans file is
// read once, its fields taken from the stored bytes; the lent cards are read
// in file order, neighbours in one read, each lone card with one positioned
// read.
#include "storage/ListLines.h"
#include "storage/Loans.h"

#include <QDate>
#include <QString>

namespace storage {

// The widths of the list's columns, in characters.
inline constexpr int loanMarkWidth = 8, loanTitleWidth = 30, loanBorrowerWidth = 22;
// What marks an overdue line in its first column.
inline const QString overdueMark = QStringLiteral("SCADUTO");

struct OpenLoanLines {
    enum class Status { Read, Failed };
    Status status = Status::Read;
    LineList lines;
    qsizetype overdue = 0;
    qint64 skipped = 0; // records of the loans file that cannot be read (LoanList::skipped)
};

// `collectionPath`: the collection file whose cards are lent. A missing loans
// file gives an empty list; a loans file or collection that cannot be read
// gives Failed. A loan of a card the collection no longer holds is listed with
// an empty title.
OpenLoanLines openLoanLines(const QString& collectionPath, const QDate& today);

} // namespace storage
