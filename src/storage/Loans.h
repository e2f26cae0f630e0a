#pragma once
// The loans of a DVD collection: one file beside the collection, named after
// it with ".prestiti" in place of ".dvd", of fixed records in the program's
// code page. Lending appends a record; correcting an open loan or recording
// its return rewrites that one record. Reading never creates the file: a
// collection without one has nothing lent. No widgets here.
#include "storage/RecordLayout.h"

#include <QByteArrayView>
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace storage {

// Card position (10), borrower (60), loan date (10), due date (10), return
// date (10), note (120): 226 bytes. Dates are written dd/mm/yyyy.
const RecordLayout& loanLayout();

// The loans file of a collection file: "<folder>/Western.dvd" -> "<folder>/Western.prestiti".
QString loansPath(const QString& collectionPath);

// The date every loan is measured against. The clock unless a test fixed it.
class LoanToday {
public:
    static QDate date();
    // An invalid date gives the clock back.
    static void set(const QDate& fixed);
};

// "dd/mm/yyyy" and back; an empty or malformed text is an invalid date.
QString loanDateText(const QDate& date);
QDate parseLoanDate(const QString& text);
// The same reading of a date field's stored bytes, in the code page.
QDate parseStoredLoanDate(QByteArrayView stored);

struct Loan {
    qint64 record = 0; // its place in the loans file (1-based); 0 until stored
    qint64 card = 0; // the lent card's position in the collection
    QString borrower;
    QString lentOn; // as stored, dd/mm/yyyy
    QString dueOn; // empty: no date agreed
    QString returnedOn; // empty while the disc is out
    QString note;

    bool isOpen() const;
    // Open, with a due date that has passed by `today`.
    bool isOverdue(const QDate& today) const;

    Record toRecord() const;
    static Loan fromRecord(const Record& record, qint64 position);
};

struct LoanList {
    enum class Status { Read, Missing, Failed };
    Status status = Status::Missing;
    // Every record that names a card, in file order. Records that name none
    // (a damaged file) are skipped, and so is a record cut short at the end.
    QList<Loan> loans;
    // How many records were skipped: loans that the file may hold but that
    // cannot be read.
    qint64 skipped = 0;

    // This card's loans, newest first.
    QList<Loan> historyOf(qint64 card) const;
    // The open loan of a card, if any (as OpenLoans picks it).
    std::optional<Loan> openLoanOf(qint64 card) const;
    // Everyone this collection has lent to, once each, sorted.
    QStringList borrowers() const;
};

// The records of a loans file straight from their bytes, for a reader that
// goes through many loans and needs only some of their fields: `each` is
// given, in file order, every record that readLoans would take (only those
// still out when `openOnly`, as readOpenLoans takes them), whole, with its
// place in the file (1-based) and its card. Status and skipped are those of
// the LoanList the same reading would give; after Failed, the records given
// so far are no result.
struct LoanRecords {
    LoanList::Status status = LoanList::Status::Missing;
    qint64 skipped = 0;
};
using LoanRecordVisitor = std::function<void(const char* record, qint64 position, qint64 card)>;
LoanRecords scanLoanRecords(const QString& loansFilePath, bool openOnly, const LoanRecordVisitor& each);

LoanList readLoans(const QString& loansFilePath);
// Only the open loans, in file order: the records still out are decoded, the
// returned ones only looked at (the list of open loans and the editor's band
// read a file of many returned loans this way).
LoanList readOpenLoans(const QString& loansFilePath);

// The open loans of a collection by card: each card's latest open loan, should
// a damaged file hold two. Every reader of "the open loan of a card" asks here.
class OpenLoans {
public:
    OpenLoans() = default;
    // From loans in file order (a LoanList's).
    explicit OpenLoans(const QList<Loan>& loans);
    // Built in one pass over the file.
    static OpenLoans read(const QString& loansFilePath);

    const Loan* of(qint64 card) const;
    qsizetype size() const { return byCard_.size(); }
    // One loan per card, in no particular order.
    QHash<qint64, Loan>::const_iterator begin() const { return byCard_.cbegin(); }
    QHash<qint64, Loan>::const_iterator end() const { return byCard_.cend(); }

private:
    QHash<qint64, Loan> byCard_;
};

struct LoanWrite {
    bool ok = false;
    qint64 record = 0; // where the loan now lies
    QString error; // the system's description of a failure
};

// Appends a new loan (the file is created when missing).
LoanWrite appendLoan(const QString& loansFilePath, const Loan& loan);
// Rewrites loan.record with one record write. The record must be in the file.
LoanWrite rewriteLoan(const QString& loansFilePath, const Loan& loan);

} // namespace storage
