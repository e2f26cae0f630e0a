// Arbitrary bytes as a collection's loans file: every reader of it takes what
// it can, counts what it cannot, and agrees with the others on the open loans.
#include "FuzzFile.h"
#include "storage/Loans.h"

#include <cstdint>

using namespace storage;
using fuzzing::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzzing::layDown(QStringLiteral("Western.prestiti"),
                                          QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const LoanList all = readLoans(path);
    const LoanList open = readOpenLoans(path);
    const OpenLoans byCard = OpenLoans::read(path);
    check(all.loans.size() <= qsizetype(size / size_t(loanLayout().recordSize())) + 1);
    for (const Loan& loan : open.loans) {
        check(loan.card >= 1);
        const Loan* same = byCard.of(loan.card);
        check(same != nullptr);
    }
    for (const Loan& loan : all.loans)
        (void)all.historyOf(loan.card);
    (void)all.borrowers();
    return 0;
}
