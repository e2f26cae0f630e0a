#pragma once
// A loan as the tests lend it: the card, who has it, and the dates as typed.
#include "storage/Loans.h"

namespace testing {

inline storage::Loan loan(qint64 card, const QString& borrower, const QString& lent, const QString& due = {},
                          const QString& returned = {}, const QString& note = {})
{
    storage::Loan l;
    l.card = card;
    l.borrower = borrower;
    l.lentOn = lent;
    l.dueOn = due;
    l.returnedOn = returned;
    l.note = note;
    return l;
}

} // namespace testing
