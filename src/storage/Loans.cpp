#include "storage/Loans.h"

#include "storage/ArchiveKinds.h"
#include "storage/CatalogueFiles.h"
#include "storage/CodePageBytes.h"
#include "storage/RecordFile.h"
#include "storage/TextCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <limits>

namespace storage {
namespace {

// The fields are named after the loan window's boxes; the first one holds the
// card's position as decimal digits.
const QString cardField = QStringLiteral("lblScheda");
const QString borrowerField = QStringLiteral("txtPrestatoA");
const QString lentField = QStringLiteral("txtDataPrestito");
const QString dueField = QStringLiteral("txtRestituzionePrevista");
const QString returnedField = QStringLiteral("txtDataRestituzione");
const QString noteField = QStringLiteral("txtNote");

// Invalid until LoanToday::set gives it a date, and while it is invalid LoanToday::date follows
// the clock.
QDate fixedToday;

// A card position: decimal digits only, at least 1.
qint64 cardPosition(const QString& text)
{
    // toLongLong alone would also take a sign or surrounding spaces, so "+7" must be turned away
    // here. "0007" passes and gives 7.
    if (text.isEmpty() || !std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return 0;
    bool ok = false;
    const qint64 position = text.toLongLong(&ok);
    // A number too large for qint64 leaves ok false and gives 0, the same answer as for text that
    // is no position.
    return ok && position > 0 ? position : 0;
}

} // namespace

const RecordLayout& loanLayout()
{
    // Order and widths are the file format: changing either makes existing files read wrongly. The
    // card must stay first, since readRecords takes it by index 0.
    static const RecordLayout layout {
        {"lblScheda", 10},           {"txtPrestatoA", 60}, {"txtDataPrestito", 10}, {"txtRestituzionePrevista", 10},
        {"txtDataRestituzione", 10}, {"txtNote", 120},
    };
    return layout;
}

QString loansPath(const QString& collectionPath) { return companionPath(collectionPath, CatalogueRole::Loans); }

QDate LoanToday::date() { return fixedToday.isValid() ? fixedToday : QDate::currentDate(); }

void LoanToday::set(const QDate& fixed) { fixedToday = fixed; }

QString loanDateText(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

namespace {

// dd/mm/yyyy from a trimmed text of `size` characters, `code(i)` being the
// code of character i. Read by hand: the band and the lists measure many
// dates, and a format string is parsed anew at every call.
template <typename Code> QDate dateOfDigits(qsizetype size, Code code)
{
    if (size != 10 || code(2) != u'/' || code(5) != u'/')
        return {};
    int parts[3] = {0, 0, 0};
    const int starts[3] = {0, 3, 6}, lengths[3] = {2, 2, 4};
    for (int p = 0; p < 3; ++p) {
        for (int i = starts[p]; i < starts[p] + lengths[p]; ++i) {
            const char16_t c = code(i);
            if (c < u'0' || c > u'9')
                return {};
            parts[p] = parts[p] * 10 + (c - u'0');
        }
    }
    const QDate date(parts[2], parts[1], parts[0]);
    return date.isValid() ? date : QDate();
}

} // namespace

QDate parseLoanDate(const QString& text)
{
    const QString t = trimmed(text);
    return dateOfDigits(t.size(), [&](qsizetype i) { return t.at(i).unicode(); });
}

// The code page keeps ASCII where ASCII is and maps no other byte to a blank,
// a digit or '/': the bytes read as the decoded text does.
QDate parseStoredLoanDate(QByteArrayView stored)
{
    const QByteArrayView t = trimmedBytes(stored);
    return dateOfDigits(t.size(), [&](qsizetype i) { return char16_t(static_cast<unsigned char>(t[i])); });
}

bool Loan::isOpen() const { return isBlank(returnedOn); }

bool Loan::isOverdue(const QDate& today) const
{
    const QDate due = parseLoanDate(dueOn);
    // A loan is still in time on its due day: due 10/03/2024, it is overdue from 11/03/2024. A due
    // date that is empty or unreadable never makes it so.
    return isOpen() && due.isValid() && due < today;
}

Record Loan::toRecord() const
{
    Record r(loanLayout());
    r.setValue(cardField, QString::number(card));
    r.setValue(borrowerField, borrower);
    r.setValue(lentField, lentOn);
    r.setValue(dueField, dueOn);
    r.setValue(returnedField, returnedOn);
    r.setValue(noteField, note);
    return r;
}

// The position comes from the caller, as the record does not hold it. Card becomes 0 when its
// field is not a valid position.
Loan Loan::fromRecord(const Record& r, qint64 position)
{
    Loan loan;
    loan.record = position;
    loan.card = cardPosition(r.value(cardField));
    loan.borrower = r.value(borrowerField);
    loan.lentOn = r.value(lentField);
    loan.dueOn = r.value(dueField);
    loan.returnedOn = r.value(returnedField);
    loan.note = r.value(noteField);
    return loan;
}

QList<Loan> LoanList::historyOf(qint64 card) const
{
    // Newest first: a loan is appended when it is made, so the file's order is
    // the order of lending whatever dates were typed.
    QList<Loan> history;
    for (auto it = loans.crbegin(); it != loans.crend(); ++it)
        if (it->card == card)
            history.append(*it);
    return history;
}

std::optional<Loan> LoanList::openLoanOf(qint64 card) const
{
    const OpenLoans open(loans);
    const Loan* loan = open.of(card);
    return loan ? std::optional<Loan>(*loan) : std::nullopt;
}

QStringList LoanList::borrowers() const
{
    QStringList names;
    QSet<QString> seen;
    for (const Loan& loan : loans) {
        // Names differing only in the case of ASCII letters count as one person, shown in the
        // spelling that comes first in the file: "Rossi" followed by "ROSSI" lists "Rossi".
        const QString key = lowerAscii(loan.borrower);
        if (!isBlank(loan.borrower) && !seen.contains(key)) {
            seen.insert(key);
            names.append(loan.borrower);
        }
    }
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int folded = compareAsciiCaseless(a, b);
        // The plain comparison settles names that are equal when folded, so the order never
        // depends on how std::sort treats ties.
        return folded != 0 ? folded < 0 : a < b;
    });
    return names;
}

namespace {

// The card position of a stored record, straight from its bytes; 0 when the
// field holds anything but decimal digits.
qint64 cardOfBytes(QByteArrayView digits)
{
    // Eighteen digits always fit a qint64, so the sum below cannot overflow.
    if (digits.isEmpty() || digits.size() > 18)
        return 0;
    qint64 position = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return 0;
        position = position * 10 + (c - '0');
    }
    return position;
}

} // namespace

LoanRecords scanLoanRecords(const QString& loansFilePath, bool openOnly, const LoanRecordVisitor& each)
{
    LoanRecords scan;
    const RecordLayout& layout = loanLayout();
    RecordFile file(loansFilePath, layout.recordSize());
    switch (file.openForReading()) {
    case RecordFile::ReadOpen::Missing:
        scan.status = LoanList::Status::Missing;
        return scan;
    case RecordFile::ReadOpen::Failed:
        scan.status = LoanList::Status::Failed;
        return scan;
    case RecordFile::ReadOpen::Opened:
        break;
    }
    // In runs of about a megabyte through one buffer: a file of many returned
    // loans is never held whole.
    const int size = layout.recordSize();
    const int cardAt = layout.offset(0), returnedIndex = layout.indexOf(returnedField);
    const int returnedAt = layout.offset(returnedIndex);
    const qint64 count = file.count();
    // A record cut short at the end is a loan that cannot be read, like any
    // other damaged record: it is counted, never passed over without a word.
    if (QFileInfo(loansFilePath).size() > count * size)
        ++scan.skipped;
    const qint64 run = std::max<qint64>(1, (1 << 20) / size);
    QByteArray bytes(qsizetype(std::min(count, run) * size), Qt::Uninitialized);
    scan.status = LoanList::Status::Read;
    for (qint64 first = 1; first <= count; first += run) {
        const qint64 read = file.readRunInto(first, std::min(run, count - first + 1), bytes.data());
        if (read < 0) {
            scan.status = LoanList::Status::Failed;
            return scan;
        }
        for (qint64 i = 0; i < read; ++i) {
            const char* record = bytes.constData() + i * size;
            const qint64 card = cardOfBytes(trimmedBytes(fieldBytes(record, cardAt, layout.capacity(0))));
            if (card == 0) {
                ++scan.skipped;
                continue;
            }
            if (openOnly && !isBlankField(record, returnedAt, layout.capacity(returnedIndex)))
                continue;
            each(record, first + i, card);
        }
        if (read < std::min(run, count - first + 1))
            break; // the file became shorter meanwhile
    }
    return scan;
}

namespace {

LoanList readRecords(const QString& loansFilePath, bool openOnly)
{
    LoanList list;
    const RecordLayout& layout = loanLayout();
    const LoanRecords scan = scanLoanRecords(loansFilePath, openOnly, [&](const char* record, qint64 position, qint64) {
        list.loans.append(Loan::fromRecord(Record::decode(layout, QByteArray(record, layout.recordSize())), position));
    });
    list.status = scan.status;
    list.skipped = scan.skipped;
    if (list.status == LoanList::Status::Failed)
        list.loans.clear();
    return list;
}

} // namespace

LoanList readLoans(const QString& loansFilePath) { return readRecords(loansFilePath, false); }

LoanList readOpenLoans(const QString& loansFilePath) { return readRecords(loansFilePath, true); }

OpenLoans::OpenLoans(const QList<Loan>& loans)
{
    for (const Loan& loan : loans) {
        if (loan.isOpen())
            byCard_.insert(loan.card, loan); // a later record of the same card wins
    }
}

OpenLoans OpenLoans::read(const QString& loansFilePath) { return OpenLoans(readOpenLoans(loansFilePath).loans); }

// The pointer leads into this object's own hash, so it must not be used after the object is gone.
// Null means the card has no open loan.
const Loan* OpenLoans::of(qint64 card) const
{
    const auto it = byCard_.constFind(card);
    return it == byCard_.cend() ? nullptr : &it.value();
}

// Whatever loan.record holds is ignored; the place the loan received comes back in the result, and
// the caller needs it for a later rewrite.
LoanWrite appendLoan(const QString& loansFilePath, const Loan& loan)
{
    LoanWrite result;
    RecordFile file(loansFilePath, loanLayout().recordSize());
    if (!file.open()) {
        result.error = file.errorString();
        return result;
    }
    result.record = file.append(loan.toRecord().encode());
    result.ok = result.record > 0;
    if (!result.ok)
        result.error = file.errorString();
    return result;
}

LoanWrite rewriteLoan(const QString& loansFilePath, const Loan& loan)
{
    LoanWrite result;
    RecordFile file(loansFilePath, loanLayout().recordSize());
    // Only an existing file is rewritten: opening it must not create one.
    if (!QFileInfo(loansFilePath).isFile() || !file.open()) {
        result.error = file.errorString();
        return result;
    }
    // Also refuses a loan not yet stored, whose record is 0. Positions run from 1 to count()
    // inclusive.
    if (loan.record < 1 || loan.record > file.count()) {
        result.error = QStringLiteral("Record %1 not in the file").arg(loan.record);
        return result;
    }
    result.ok = file.overwrite(loan.record, loan.toRecord().encode());
    result.record = result.ok ? loan.record : 0;
    if (!result.ok)
        result.error = file.errorString();
    return result;
}

} // namespace storage
