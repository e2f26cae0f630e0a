// The loans file of a collection at byte level: where each field lies, lending
// (append), correcting and returning (one record rewritten in place), the
// history and open loan of a card, a damaged file read as far as it goes with
// what it could not read counted, a missing file never created by reading, and
// the open-loans list lines.
#include "storage/CardLayouts.h"
#include "storage/Loans.h"
#include "storage/OpenLoanLines.h"
#include "storage/ProgramFolder.h"
#include "storage/TextCodec.h"
#include "support/Bytes.h"
#include "support/LoanMaker.h"
#include "support/TemporaryProgramFolder.h"
#include "support/Unprivileged.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace storage;

using testing::loan;

namespace {

// Keeps the order of the list it is given, so comparing its result checks the sorting as well as
// the names.
QStringList borrowersOf(const QList<Loan>& loans)
{
    QStringList names;
    for (const Loan& l : loans)
        names << l.borrower;
    return names;
}

} // namespace

class TestLoans : public QObject {
    Q_OBJECT

    testing::TemporaryProgramFolder folder_;
    // Just a path: the collection itself does not exist unless a test writes cards to it, as the
    // open-loans list test does.
    QString collection() const { return programPath(QStringLiteral("Western.dvd")); }
    QString loans() const { return programPath(QStringLiteral("Western.prestiti")); }

private slots:
    // Qt Test runs this before each test function and each data row, so record numbers start from
    // 1 again every time.
    void init() { folder_.clear(); }

    void fieldsSitAtTheirFixedOffsetsInTheCodePage()
    {
        const RecordLayout& layout = loanLayout();
        QCOMPARE(layout.recordSize(), 226);
        // The gaps between offsets are the field sizes, a length byte included: 11 leaves 10
        // characters for the card number or a date, 72 - 11 = 61 leaves 60 for the borrower, and
        // 226 - 105 = 121 leaves 120 for the note.
        const QList<int> offsets {0, 11, 72, 83, 94, 105};
        for (int i = 0; i < offsets.size(); ++i)
            QCOMPARE(layout.offset(i), offsets.at(i));

        QCOMPARE(loansPath(collection()), loans());
        const LoanWrite w =
            appendLoan(loans(), loan(7, QStringLiteral("Niccolò"), QStringLiteral("01/03/2026"),
                                     QStringLiteral("15/03/2026"), QString(), QStringLiteral("Custodia rotta")));
        QVERIFY(w.ok);
        // Records are counted from 1, so the first loan of a new file is record 1 at byte 0.
        QCOMPARE(w.record, 1);
        const QByteArray bytes = testing::fileBytes(loans());
        QCOMPARE(bytes.size(), 226);
        // The card number is stored as text, not as a binary integer. The literal is split because
        // a hex escape swallows the hex digits after it: "\x017" would be one character, not a
        // length and a digit.
        QCOMPARE(bytes.mid(0, 2), QByteArray("\x01"
                                             "7"));
        // The length counts code page bytes: "Niccolò" takes 7, with ò as the single byte F2. In
        // UTF-8 it would take 8 and the length would differ.
        QCOMPARE(bytes.mid(11, 8), QByteArray("\x07"
                                              "Niccol\xF2"));
        QCOMPARE(bytes.mid(72, 11), QByteArray("\x0A"
                                               "01/03/2026"));
        QCOMPARE(bytes.mid(83, 11), QByteArray("\x0A"
                                               "15/03/2026"));
        // A zero length in the return date is what marks the loan as still open.
        QCOMPARE(bytes.at(94), '\0');
        QCOMPARE(bytes.mid(105, 15), QByteArray("\x0E"
                                                "Custodia rotta"));
        // The note ends at 105 + 1 + 14 = 120, and the remaining 226 - 120 = 106 bytes must be
        // zeros, not leftovers from memory.
        QCOMPARE(bytes.mid(120), QByteArray(106, '\0'));
    }

    void lendCorrectAndReturnTouchOneRecordEach()
    {
        // Card 2 gets a loan that is already returned, so that the later search for its open loan
        // has a closed one to pass over.
        QVERIFY(appendLoan(loans(), loan(2, QStringLiteral("Anna"), QStringLiteral("01/02/2026"), QString(),
                                         QStringLiteral("10/02/2026")))
                    .ok);
        QVERIFY(appendLoan(loans(), loan(3, QStringLiteral("Bruno"), QStringLiteral("05/02/2026"))).ok);
        const LoanWrite third = appendLoan(loans(), loan(2, QStringLiteral("Carla"), QStringLiteral("01/03/2026")));
        QCOMPARE(third.record, 3);
        const QByteArray before = testing::fileBytes(loans());

        // A typo in the borrower's name, corrected while the loan is open.
        std::optional<Loan> open = readLoans(loans()).openLoanOf(2);
        QVERIFY(open);
        // Records 1 and 3 both belong to card 2. Record 1 has a return date, so record 3 is the
        // open one.
        QCOMPARE(open->record, 3);
        open->borrower = QStringLiteral("Carlo");
        // The slot to overwrite comes from the record number that readLoans put into the loan.
        // Record 3 covers bytes 452 to 677.
        QVERIFY(rewriteLoan(loans(), *open).ok);
        QByteArray after = testing::fileBytes(loans());
        QCOMPARE(after.size(), before.size());
        // The two records before the rewritten one, 452 bytes in all, must stay identical byte for
        // byte.
        QCOMPARE(after.left(2 * 226), before.left(2 * 226));
        QCOMPARE(readLoans(loans()).openLoanOf(2)->borrower, QStringLiteral("Carlo"));

        // Returning a loan is the same in-place rewrite as a correction: the record stays and
        // gains a return date.
        open->returnedOn = QStringLiteral("20/03/2026");
        QVERIFY(rewriteLoan(loans(), *open).ok);
        const LoanList list = readLoans(loans());
        QCOMPARE(list.status, LoanList::Status::Read);
        // With both of card 2's loans returned there is nothing open for it, while card 3 keeps
        // its own open loan.
        QVERIFY(!list.openLoanOf(2));
        QCOMPARE(list.openLoanOf(3)->borrower, QStringLiteral("Bruno"));
        // Newest first.
        QCOMPARE(borrowersOf(list.historyOf(2)), (QStringList {QStringLiteral("Carlo"), QStringLiteral("Anna")}));
        // Carla is absent because the correction replaced her name in record 3 instead of adding a
        // further record.
        QCOMPARE(list.borrowers(),
                 (QStringList {QStringLiteral("Anna"), QStringLiteral("Bruno"), QStringLiteral("Carlo")}));
        QCOMPARE(testing::fileBytes(loans()).size(), 3 * 226);

        // A record the file does not hold is never written (nor the file grown).
        Loan stray = *open;
        stray.record = 9;
        // Record 9 would start at byte 8 * 226 = 1808, far beyond the 678 bytes present. Writing
        // there would leave a gap of bogus records.
        QVERIFY(!rewriteLoan(loans(), stray).ok);
        QCOMPARE(testing::fileBytes(loans()).size(), 3 * 226);
    }

    void readingNeverCreatesTheFile()
    {
        // Missing and Failed are separate results: a collection without a loans file has simply
        // lent nothing, whereas a file that cannot be read says nothing about its loans.
        QCOMPARE(readLoans(loans()).status, LoanList::Status::Missing);
        QCOMPARE(OpenLoans::read(loans()).size(), 0);
        QVERIFY(!rewriteLoan(loans(), loan(1, QStringLiteral("Anna"), QStringLiteral("01/01/2026"))).ok);
        QVERIFY(openLoanLines(collection(), QDate(2026, 1, 1)).lines.isEmpty());
        // Checked after all four calls, so a file created by any one of them would be found here.
        QVERIFY(!QFileInfo::exists(loans()));
        // A folder in the file's place cannot be read: no claim that nothing is lent.
        QVERIFY(QDir().mkpath(loans()));
        QCOMPARE(readLoans(loans()).status, LoanList::Status::Failed);
        // openLoanLines finds the loans file from the collection's path and passes the read
        // failure on, so an empty list is not mistaken for "nothing lent".
        QCOMPARE(openLoanLines(collection(), QDate(2026, 1, 1)).status, OpenLoanLines::Status::Failed);
    }

    // A loans file the user may read but not write: its loans are listed, and
    // neither a new loan nor a return is reported as done or changes a byte.
    void aReadOnlyFileIsListedButNotWritten()
    {
        // The loan has to be stored before write permission is taken away below.
        QVERIFY(appendLoan(loans(), loan(2, QStringLiteral("Anna"), QStringLiteral("01/02/2026"))).ok);
        const QByteArray before = testing::fileBytes(loans());
        testsupport::openToEveryone(folder_.path());
        QVERIFY(QFile::setPermissions(loans(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        const QString path = loans();
        // The superuser ignores permission bits, so the checks need an ordinary user's rights. The
        // lambda reports by text, an empty string meaning success, because QVERIFY and QCOMPARE
        // expand to a bare return that a function returning QString cannot contain.
        RUN_UNPRIVILEGED([path]() -> QString {
            const LoanList list = readLoans(path);
            if (list.status != LoanList::Status::Read || list.loans.size() != 1)
                return QStringLiteral("the read-only loans file was not listed");
            if (appendLoan(path, loan(3, QStringLiteral("Bruno"), QStringLiteral("05/02/2026"))).ok)
                return QStringLiteral("a loan was reported as lent into a read-only file");
            // This loan comes from the list, so it carries a valid record number, and the rewrite
            // fails for the permissions and not for a missing record.
            Loan open = list.loans.at(0);
            open.returnedOn = QStringLiteral("10/02/2026");
            const LoanWrite returned = rewriteLoan(path, open);
            if (returned.ok || returned.error.isEmpty())
                return QStringLiteral("a return was reported as done, or failed without a reason");
            return {};
        });
        // Comparing the whole content also catches a write that was reported as failed but had
        // already changed something.
        QCOMPARE(testing::fileBytes(loans()), before);
    }

    void aDamagedFileListsWhatItCan()
    {
        QVERIFY(appendLoan(loans(), loan(1, QStringLiteral("Anna"), QStringLiteral("01/02/2026"))).ok);
        QVERIFY(appendLoan(loans(), loan(2, QStringLiteral("Bruno"), QStringLiteral("02/02/2026"))).ok);
        QVERIFY(appendLoan(loans(), loan(3, QStringLiteral("Carla"), QStringLiteral("03/02/2026"))).ok);
        QByteArray bytes = testing::fileBytes(loans());
        bytes.replace(226, 3,
                      QByteArray("\x02"
                                 "x9")); // card 2's position is no number
        bytes[2 * 226 + 11] = char(0xFF); // Carla's length byte runs past the field
        bytes += QByteArray(100, 'z'); // a short tail
        testing::writeBytes(loans(), bytes);

        const LoanList list = readLoans(loans());
        QCOMPARE(list.status, LoanList::Status::Read);
        QCOMPARE(list.skipped, 2); // card 2's record and the short tail
        QCOMPARE(list.loans.size(), 2);
        QCOMPARE(list.loans.at(0).borrower, QStringLiteral("Anna"));
        QCOMPARE(list.loans.at(1).card, 3);
        QCOMPARE(list.loans.at(1).record, 3);
        // The length byte is clamped to the field: the next field stays its own.
        QCOMPARE(list.loans.at(1).borrower, QStringLiteral("Carla"));
        QCOMPARE(list.loans.at(1).lentOn, QStringLiteral("03/02/2026"));
    }

    // A damaged file may hold two open loans of one card: the later record is
    // the card's open loan for the loan window, the band and the list alike,
    // and the list shows the card once.
    void theLaterOfTwoOpenLoansOfACardWins()
    {
        testing::writeCards(collection(), dvdCardLayout(), 3);
        QVERIFY(appendLoan(loans(), loan(2, QStringLiteral("Anna"), QStringLiteral("01/02/2026"))).ok);
        QVERIFY(appendLoan(loans(), loan(3, QStringLiteral("Bruno"), QStringLiteral("02/02/2026"))).ok);
        QVERIFY(appendLoan(loans(), loan(2, QStringLiteral("Carla"), QStringLiteral("03/02/2026"))).ok);
        QVERIFY(appendLoan(loans(), loan(3, QStringLiteral("Dario"), QStringLiteral("04/02/2026"), QString(),
                                         QStringLiteral("05/02/2026")))
                    .ok); // returned: Bruno's loan of card 3 stays the open one

        const std::optional<Loan> open = readLoans(loans()).openLoanOf(2);
        QVERIFY(open);
        QCOMPARE(open->record, 3);
        QCOMPARE(open->borrower, QStringLiteral("Carla"));
        QCOMPARE(readLoans(loans()).openLoanOf(3)->borrower, QStringLiteral("Bruno"));

        const OpenLoans byCard = OpenLoans::read(loans());
        QCOMPARE(byCard.size(), 2);
        QVERIFY(byCard.of(2));
        QCOMPARE(byCard.of(2)->record, 3);
        QCOMPARE(byCard.of(3)->borrower, QStringLiteral("Bruno"));
        QVERIFY(!byCard.of(1));

        const OpenLoanLines lines = openLoanLines(collection(), QDate(2026, 3, 15));
        QCOMPARE(lines.lines.size(), 2);
        QCOMPARE(lines.lines.positionAt(0), 3); // lent on the 2nd, before Carla's loan of the 3rd
        QCOMPARE(lines.lines.positionAt(1), 2);
        QVERIFY(lines.lines.at(1).contains(QStringLiteral("Carla")));
        for (qsizetype i = 0; i < lines.lines.size(); ++i)
            QVERIFY(!lines.lines.at(i).contains(QStringLiteral("Anna")));
    }

    // Every record that cannot be read is counted, by both readers, whatever
    // the damage; the loans that can be read are all there.
    void unreadableRecordsAreCounted_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("skipped");
        QTest::addColumn<QStringList>("borrowers"); // the loans read, in file order
        QTest::addColumn<QStringList>("open");

        const auto record = [](qint64 card, const char* borrower, const QString& returned = {}) {
            return Loan(loan(card, QLatin1String(borrower), QStringLiteral("01/03/2026"), QString(), returned))
                .toRecord()
                .encode();
        };
        const QByteArray returned = record(1, "Anna", QStringLiteral("05/03/2026"));
        const QByteArray lent = record(2, "Bruno");
        const QByteArray lentToo = record(3, "Carla");

        QRandomGenerator random(20260315);
        QByteArray noise(1000, Qt::Uninitialized);
        for (char& c : noise)
            c = char(random.bounded(256));
        QTest::newRow("random bytes") << noise << qint64(5) << QStringList() << QStringList();
        QTest::newRow("the last record cut in the middle") << returned + lent + lentToo.left(113) << qint64(1)
                                                           << QStringList {"Anna", "Bruno"} << QStringList {"Bruno"};
        QTest::newRow("one bad record among good ones")
            << returned + QByteArray(226, char(0xFF)) + lent + lentToo << qint64(1)
            << QStringList {"Anna", "Bruno", "Carla"} << QStringList {"Bruno", "Carla"};
        QTest::newRow("a returned loan cut short")
            << lent + returned.left(200) << qint64(1) << QStringList {"Bruno"} << QStringList {"Bruno"};
        QTest::newRow("nothing damaged") << returned + lent << qint64(0) << QStringList {"Anna", "Bruno"}
                                         << QStringList {"Bruno"};
    }
    void unreadableRecordsAreCounted()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, skipped);
        QFETCH(QStringList, borrowers);
        QFETCH(QStringList, open);
        testing::writeCards(collection(), dvdCardLayout(), 3);
        testing::writeBytes(loans(), bytes);

        const LoanList all = readLoans(loans());
        QCOMPARE(all.status, LoanList::Status::Read);
        QCOMPARE(all.skipped, skipped);
        QCOMPARE(borrowersOf(all.loans), borrowers);
        const LoanList out = readOpenLoans(loans());
        QCOMPARE(out.skipped, skipped);
        QCOMPARE(borrowersOf(out.loans), open);
        const OpenLoanLines lines = openLoanLines(collection(), QDate(2026, 3, 15));
        QCOMPARE(lines.status, OpenLoanLines::Status::Read);
        QCOMPARE(lines.skipped, skipped);
        QCOMPARE(lines.lines.size(), open.size());
    }

    // The rows are judged against 15 March 2026, a date handed in by the test, so the result does
    // not depend on the day it runs.
    void overdueIsMeasuredAgainstTheDateGiven_data()
    {
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("returned");
        QTest::addColumn<bool>("overdue");
        QTest::newRow("due yesterday") << "14/03/2026"
                                       << "" << true;
        // The due date itself is still in time; a loan becomes overdue on the day after.
        QTest::newRow("due today") << "15/03/2026"
                                   << "" << false;
        QTest::newRow("no due date") << ""
                                     << "" << false;
        // A return date closes the loan, however late it came.
        QTest::newRow("returned late") << "01/03/2026"
                                       << "10/03/2026" << false;
        // 31 February is no date, and a due date that cannot be read is treated like none at all.
        QTest::newRow("unreadable due date") << "31/02/2026"
                                             << "" << false;
    }

    void overdueIsMeasuredAgainstTheDateGiven()
    {
        QFETCH(QString, due);
        QFETCH(QString, returned);
        QFETCH(bool, overdue);
        const Loan l = loan(1, QStringLiteral("Anna"), QStringLiteral("01/02/2026"), due, returned);
        QCOMPARE(l.isOverdue(QDate(2026, 3, 15)), overdue);
    }

    void theOpenLoansListPutsOverdueFirstWithTheirCardsTitles()
    {
        // The callback receives card numbers from 1, hence n - 1 for the title. Four cards are
        // written, so card 9 below has none.
        testing::writeCards(collection(), dvdCardLayout(), 4, [](Record& card, int n) {
            card.setValue(
                QStringLiteral("txtTitolo"),
                QStringList {"Ombre rosse", "Il fiume rosso", "Sentieri selvaggi", "Un dollaro d'onore"}.at(n - 1));
        });
        QVERIFY(appendLoan(loans(), loan(1, QStringLiteral("Anna"), QStringLiteral("01/01/2026"))).ok);
        QVERIFY(appendLoan(loans(),
                           loan(2, QStringLiteral("Bruno"), QStringLiteral("05/01/2026"), QStringLiteral("01/03/2026")))
                    .ok);
        // Carla's loan is already returned and must not reach the list, which therefore has four
        // lines for five loans.
        QVERIFY(appendLoan(loans(), loan(3, QStringLiteral("Carla"), QStringLiteral("02/01/2026"), QString(),
                                         QStringLiteral("03/01/2026")))
                    .ok);
        QVERIFY(appendLoan(loans(),
                           loan(4, QStringLiteral("Dario"), QStringLiteral("10/01/2026"), QStringLiteral("20/01/2026")))
                    .ok);
        QVERIFY(appendLoan(loans(), loan(9, QStringLiteral("Elena"), QStringLiteral("11/01/2026"))).ok); // card gone

        const OpenLoanLines open = openLoanLines(collection(), QDate(2026, 3, 15));
        QCOMPARE(open.status, OpenLoanLines::Status::Read);
        // Bruno was due on 1 March and Dario on 20 January, both before 15 March. Anna and Elena
        // have no due date.
        QCOMPARE(open.overdue, 2);
        QCOMPARE(open.lines.size(), 4);
        const QList<qint64> positions {open.lines.positionAt(0), open.lines.positionAt(1), open.lines.positionAt(2),
                                       open.lines.positionAt(3)};
        // Overdue loans lead, then the others. Bruno precedes Dario although Dario's due date is
        // earlier, so the overdue ones are not sorted by due date. The positions are card numbers,
        // which tie a line back to its card.
        QCOMPARE(positions, (QList<qint64> {2, 4, 1, 9}));
        QVERIFY(open.lines.at(0).startsWith(QStringLiteral("SCADUTO Il fiume rosso")));
        QVERIFY(open.lines.at(0).contains(QStringLiteral("Bruno")));
        QVERIFY(open.lines.at(0).endsWith(QStringLiteral("05/01/2026  01/03/2026")));
        // Eight blanks take the place of "SCADUTO " so that titles start in the same column.
        QVERIFY(open.lines.at(2).startsWith(QStringLiteral("        Ombre rosse")));
        // A loan whose card no longer exists is still listed, or the borrower would be forgotten.
        QVERIFY(open.lines.at(3).contains(QStringLiteral("Elena")));
    }

    // Every line byte for byte: mark, title, borrower and loan date each cut
    // and filled to its column, the due date as stored. The titles hold the
    // code page's bytes from 0x80 to 0x9F (the five it leaves undefined among
    // them), which come back as they were stored. A loan of a card the
    // collection does not hold whole (past its end, or in a record cut short
    // at its end) has an empty title.
    void openLoanLinesAreExact()
    {
        const QString curly = QStringLiteral("\u201CCitt\u00E0\u201D \u20AC\u0081\u008D\u008F\u0090\u009D\u0178");
        const QString tooLong = QStringLiteral("Il buono, il brutto, il cattivo (edizione restaurata)");
        const QStringList titles {curly, tooLong, QString(), QStringLiteral("Ombre rosse")};
        testing::writeCards(collection(), dvdCardLayout(), int(titles.size()),
                            [&](Record& card, int n) { card.setValue(QStringLiteral("txtTitolo"), titles.at(n - 1)); });
        // Card 5 lies in a record cut short at the end of the collection.
        QByteArray cut = [] {
            Record card(dvdCardLayout());
            card.setValue(QStringLiteral("txtTitolo"), QStringLiteral("Tagliata"));
            return card.encode().left(200);
        }();
        testing::writeBytes(collection(), testing::fileBytes(collection()) + cut);

        const QString borrower = QStringLiteral("Niccolò Pierangeli Sant'Elia"); // longer than its column
        QVERIFY(appendLoan(loans(), loan(1, borrower, QStringLiteral("01/02/2026"), QStringLiteral("14/03/2026"))).ok);
        QVERIFY(appendLoan(loans(), loan(2, QStringLiteral("Anna"), QStringLiteral("03/02/2026"),
                                         QStringLiteral("15/03/2026")))
                    .ok); // due today: not overdue
        QVERIFY(appendLoan(loans(), loan(3, QStringLiteral("Bruno"), QStringLiteral("1/2/26"))).ok); // date unreadable
        QVERIFY(appendLoan(loans(), loan(4, QStringLiteral("Carla"), QStringLiteral("02/02/2026"),
                                         QStringLiteral("31/02/2026")))
                    .ok); // a due date that is no date
        QVERIFY(appendLoan(loans(), loan(5, QStringLiteral("Dario"), QStringLiteral("04/02/2026"))).ok);
        QVERIFY(appendLoan(loans(), loan(6, QStringLiteral("Elena"), QStringLiteral("05/02/2026"),
                                         QStringLiteral("01/01/2026")))
                    .ok); // past the end, overdue

        const auto fit = [](const QString& s, int n) { return s.leftJustified(n, u' ', true); };
        const auto line = [&](bool overdue, const QString& title, const QString& who, const QString& lent,
                              const QString& due) {
            return fit(overdue ? QStringLiteral("SCADUTO") : QString(), 8) + fit(title, 30) + u' ' + fit(who, 22) + u' '
                   + fit(lent, 10) + QStringLiteral("  ") + due;
        };
        const OpenLoanLines open = openLoanLines(collection(), QDate(2026, 3, 15));
        QCOMPARE(open.status, OpenLoanLines::Status::Read);
        QCOMPARE(open.overdue, 2);
        QCOMPARE(open.lines.texts(), (QStringList {
                                         line(true, curly, borrower, "01/02/2026", "14/03/2026"),
                                         line(true, QString(), "Elena", "05/02/2026", "01/01/2026"),
                                         line(false, "Ombre rosse", "Carla", "02/02/2026", "31/02/2026"),
                                         line(false, tooLong, "Anna", "03/02/2026", "15/03/2026"),
                                         line(false, QString(), "Dario", "04/02/2026", ""),
                                         line(false, QString(), "Bruno", "1/2/26", ""),
                                     }));
        QList<qint64> positions;
        for (qsizetype i = 0; i < open.lines.size(); ++i)
            positions << open.lines.positionAt(i);
        QCOMPARE(positions, (QList<qint64> {1, 6, 4, 2, 5, 3}));
    }

    // Lent cards next to each other in the collection come in runs: every
    // title is its own card's, wherever a run begins or ends, however long the
    // stretch of neighbours, and a stretch that goes past the last card.
    void everyLentCardShowsItsOwnTitle()
    {
        const int held = 300;
        testing::writeCards(collection(), dvdCardLayout(), held, [](Record& card, int n) {
            card.setValue(QStringLiteral("txtTitolo"), QStringLiteral("Titolo %1").arg(n));
        });
        QList<qint64> lent;
        for (qint64 card = 1; card <= 140; ++card) // a long stretch of neighbours
            lent << card;
        lent << 150 << 152 << 153 << 200; // lone cards and a pair
        for (qint64 card = held - 2; card <= held + 3; ++card) // across the end
            lent << card;
        // Lent in no order; card 152 lent twice, the later loan open.
        QList<qint64> order = lent;
        std::reverse(order.begin(), order.end());
        QVERIFY(appendLoan(loans(), loan(152, QStringLiteral("Prima"), QStringLiteral("01/03/2026"))).ok);
        for (const qint64 card : order)
            QVERIFY(
                appendLoan(loans(), loan(card, QStringLiteral("Chi %1").arg(card), QStringLiteral("01/03/2026"))).ok);

        const OpenLoanLines open = openLoanLines(collection(), QDate(2026, 3, 15));
        QCOMPARE(open.status, OpenLoanLines::Status::Read);
        QCOMPARE(open.lines.size(), lent.size());
        for (qsizetype i = 0; i < open.lines.size(); ++i) {
            const qint64 card = open.lines.positionAt(i);
            QCOMPARE(card, lent.at(i)); // same day: by card
            const QString title = card <= held ? QStringLiteral("Titolo %1").arg(card) : QString();
            const QString expected = QString(8, u' ') + title.leftJustified(30) + u' '
                                     + QStringLiteral("Chi %1").arg(card).leftJustified(22) + u' ';
            if (!open.lines.at(i).startsWith(expected))
                QFAIL(qPrintable(QStringLiteral("card %1: \"%2\"").arg(card).arg(open.lines.at(i))));
        }
    }

    // Loans lent the same day keep one order from run to run: by card
    // position, whatever order they were lent in; so do loans whose date
    // cannot be read, which come last in their group.
    void loansLentTheSameDayAreListedByCard()
    {
        testing::writeCards(collection(), dvdCardLayout(), 9);
        const QString day = QStringLiteral("01/03/2026"), due = QStringLiteral("10/03/2026");
        for (const qint64 card : {7, 2, 5}) // overdue
            QVERIFY(appendLoan(loans(), loan(card, QStringLiteral("Anna"), day, due)).ok);
        for (const qint64 card : {9, 1, 6, 3})
            QVERIFY(appendLoan(loans(), loan(card, QStringLiteral("Bruno"), day)).ok);
        for (const qint64 card : {8, 4}) // the day cannot be read
            QVERIFY(appendLoan(loans(), loan(card, QStringLiteral("Carla"), QStringLiteral("31/02/2026"))).ok);

        const OpenLoanLines open = openLoanLines(collection(), QDate(2026, 3, 15));
        QCOMPARE(open.status, OpenLoanLines::Status::Read);
        QList<qint64> positions;
        for (qsizetype i = 0; i < open.lines.size(); ++i)
            positions << open.lines.positionAt(i);
        QCOMPARE(positions, (QList<qint64> {2, 5, 7, 1, 3, 6, 9, 4, 8}));
    }

    // The file is read in runs of about a megabyte: a file just longer than
    // one run is read whole, the loan that lies across the megabyte included.
    void aFileLongerThanOneRunIsReadWhole()
    {
        const qint64 size = loanLayout().recordSize();
        const qint64 count = 4640;
        QVERIFY((count - 1) * size < (1 << 20) && count * size > (1 << 20));
        QByteArray bytes;
        bytes.reserve(qsizetype(count * size));
        for (qint64 card = 1; card <= count; ++card)
            bytes += Loan(loan(card, QStringLiteral("Prestito %1").arg(card), QStringLiteral("01/03/2026")))
                         .toRecord()
                         .encode();
        testing::writeBytes(loans(), bytes);

        for (const LoanList& list : {readLoans(loans()), readOpenLoans(loans())}) {
            QCOMPARE(list.status, LoanList::Status::Read);
            QCOMPARE(list.skipped, 0);
            QCOMPARE(list.loans.size(), count);
            for (qint64 i = 0; i < count; ++i) {
                const Loan& l = list.loans.at(i);
                if (l.card != i + 1 || l.record != i + 1)
                    QFAIL(qPrintable(
                        QStringLiteral("loan %1 read as card %2, record %3").arg(i + 1).arg(l.card).arg(l.record)));
            }
            const Loan& across = list.loans.at(count - 1);
            QCOMPARE(across.borrower, QStringLiteral("Prestito 4640"));
            QCOMPARE(across.lentOn, QStringLiteral("01/03/2026"));
        }
    }
};

// Runs with a QCoreApplication, so no display is needed. The moc file has to be included here
// because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestLoans)
#include "test_loans.moc"
