// The archive file and the browse/save protocol on real files: counting from the
// length, incomplete tails, overwrite and append, re-creation of a deleted file,
// a folder that cannot be written, and damaged files that must never crash.
#include "storage/Archive.h"
#include "storage/CardBrowser.h"
#include "storage/CardLayouts.h"
#include "storage/ProgramFolder.h"
#include "storage/RecordFile.h"
#include "support/Bytes.h"
#include "support/TemporaryProgramFolder.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using namespace storage;
using A = BrowseDecision::Action;
using R = BrowseOutcome::Result;

// QTest::addColumn and QFETCH need a registered metatype for a column's type, so each enum used as
// a column below is declared here. The macro has to stand outside every namespace, which is why
// the names are fully qualified.
Q_DECLARE_METATYPE(storage::BrowseMove)
Q_DECLARE_METATYPE(storage::BrowseDecision::Action)
Q_DECLARE_METATYPE(storage::SaveDecision::Action)

namespace {
// The literal 143 and offsets such as 3 * 143 in the tests below are this layout's record size, so
// they must change together with it.
const RecordLayout& entryLayout() { return filmographyLayout(); } // 143 bytes: small fixtures

// Only the title is set, so two calls with the same title encode to the same bytes. The byte
// comparisons in the tests below depend on that.
Record entry(const QString& title)
{
    Record r(entryLayout());
    r.setValue(QStringLiteral("txtTitolo"), title);
    return r;
}

using testing::fileBytes;
using testing::writeBytes;

// An archive of n entries titled "Film 1" .. "Film n".
void makeArchive(const QString& path, int n, const QByteArray& tail = {})
{
    QByteArray bytes;
    // Titles count from 1 like card positions do, so the title that comes back tells which card
    // was really read.
    for (int i = 1; i <= n; ++i)
        bytes += entry(QStringLiteral("Film %1").arg(i)).encode();
    // The tail follows the last whole record and makes the length no multiple of 143. With n = 3
    // and 100 tail bytes the file has 429 + 100 = 529 bytes.
    writeBytes(path, bytes + tail);
}
} // namespace

// One program folder serves the whole class and nothing empties it between tests, so each test
// works on file names of its own. A new test that borrows a name would start with whatever an
// earlier one left there. The exception is blocker.txt, which the last forEachCard check mentions
// too; that check holds whether or not the file is there.
class TestArchive : public QObject {
    Q_OBJECT
    testing::TemporaryProgramFolder dir_;
    QString path(const QString& name) const { return dir_.filePath(name); }

private slots:
    // --- the names of each kind -------------------------------------------

    // The names are the file format: an archive written by any installation is
    // found again only under exactly these names.
    void eachKindNamesItsFilesAsItAlwaysHas_data()
    {
        // The kind travels as an int because ArchiveKind has no metatype declaration above; the
        // test casts it back.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("archiveFile");
        QTest::addColumn<QString>("photo3");
        QTest::addColumn<QString>("filmography3");
        QTest::addColumn<QString>("callerWord");
        QTest::addColumn<int>("recordSize");
        // The empty filmography column means that no such file is expected for this kind, and the
        // test skips that check. Paths in these rows are relative to the program folder.
        QTest::newRow("dvd") << int(ArchiveKind::Dvd) << "Western.dvd"
                             << "Collezione_DVD/Western_Foto_3.jpg"
                             << ""
                             << "dvd" << 3816;
        QTest::newRow("actors") << int(ArchiveKind::Actors) << "Archivio_Attori.pro"
                                << "Anagrafica/Scheda_Attore_3.jpg"
                                << "Filmografia_Attore_3.pro"
                                << "anagrafica" << 5793;
        QTest::newRow("directors") << int(ArchiveKind::Directors) << "Archivio_Registi.pro"
                                   << "Anagrafica/Scheda_Regista_3.jpg"
                                   << "Filmografia_Regista_3.pro"
                                   << "registi" << 5793;
    }
    void eachKindNamesItsFilesAsItAlwaysHas()
    {
        QFETCH(int, kind);
        QFETCH(QString, archiveFile);
        QFETCH(QString, photo3);
        QFETCH(QString, filmography3);
        QFETCH(QString, callerWord);
        QFETCH(int, recordSize);
        const ArchiveKind k = ArchiveKind(kind);
        const ArchiveIdentity& identity = archiveIdentity(k);
        QCOMPARE(int(identity.kind), kind);

        // A DVD collection is given its path and title, while the other kinds are built from the
        // kind alone. Their path can match path(archiveFile) only while the storage code takes
        // dir_ as its program folder.
        const Archive archive = k == ArchiveKind::Dvd ? Archive::dvdCollection(path(QStringLiteral("Western.dvd")),
                                                                               QStringLiteral("Western"))
                                                      : Archive::ofKind(k);
        QCOMPARE(int(archive.kind), kind);
        QCOMPARE(archive.path, path(archiveFile));
        // The title goes into the file name for DVDs, "Western" giving "Western.dvd"; the other
        // two kinds have a fixed name and get an empty title.
        QCOMPARE(identity.archiveFileName(k == ArchiveKind::Dvd ? QStringLiteral("Western") : QString()), archiveFile);
        QCOMPARE(archive.photos.path(3), path(photo3));
        QCOMPARE(int(archive.layout->recordSize()), recordSize);
        if (!filmography3.isEmpty())
            QCOMPARE(identity.filmographyPath(3), path(filmography3));
        QCOMPARE(identity.callerWord, callerWord);
        QVERIFY(archiveKindOfCallerWord(callerWord) == k);
        // A word that belongs to no kind must give no value at all, not some default kind.
        QVERIFY(!archiveKindOfCallerWord(QStringLiteral("avvio")));
    }

    // --- decisions -------------------------------------------------------

    void browseDecisionTable_data()
    {
        QTest::addColumn<BrowseMove>("move");
        QTest::addColumn<QString>("label");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<A>("action");
        QTest::addColumn<qint64>("position");
        QTest::addColumn<bool>("clear");
        const auto F = BrowseMove::First, L = BrowseMove::Last, N = BrowseMove::Next, P = BrowseMove::Previous;
        // In rows whose action is not Read the position is a filler 0, since the test compares it
        // only for Read.
        QTest::newRow("first empty") << F << "" << qint64(0) << A::Empty << qint64(0) << false;
        QTest::newRow("first") << F << "7" << qint64(9) << A::Read << qint64(1) << false;
        QTest::newRow("last empty") << L << "3" << qint64(0) << A::Empty << qint64(0) << false;
        QTest::newRow("last") << L << "" << qint64(9) << A::Read << qint64(9) << false;
        // Next is the one move that asks for the label to be cleared when the archive is empty.
        // The First, Last and Previous rows with a count of 0 leave it alone.
        QTest::newRow("next empty archive clears label") << N << "4" << qint64(0) << A::Empty << qint64(0) << true;
        // An empty label stands for a card not saved yet. Next goes from there to card 1, and so
        // does Previous further down, not to the last card.
        QTest::newRow("next from unsaved") << N << "" << qint64(5) << A::Read << qint64(1) << false;
        QTest::newRow("next") << N << "2" << qint64(5) << A::Read << qint64(3) << false;
        QTest::newRow("next on last") << N << "5" << qint64(5) << A::Nothing << qint64(0) << false;
        // A label past the end is treated like the last card: with 5 cards, Next from 8 does
        // nothing and is no error.
        QTest::newRow("next beyond last") << N << "8" << qint64(5) << A::Nothing << qint64(0) << false;
        QTest::newRow("next bad label") << N << "x" << qint64(5) << A::Error << qint64(0) << false;
        // The label is judged before the count. "x" is an error even with 0 cards, while the
        // readable "4" with 0 cards gives Empty.
        QTest::newRow("next bad label, empty archive") << N << "x" << qint64(0) << A::Error << qint64(0) << false;
        QTest::newRow("previous on card 1") << P << "1" << qint64(5) << A::Nothing << qint64(0) << false;
        // For Previous, label 1 settles the matter before the count is looked at, so even 0 cards
        // give Nothing and not Empty.
        QTest::newRow("previous label 1 before count") << P << "1" << qint64(0) << A::Nothing << qint64(0) << false;
        QTest::newRow("previous empty") << P << "" << qint64(0) << A::Empty << qint64(0) << false;
        QTest::newRow("previous from unsaved") << P << "" << qint64(5) << A::Read << qint64(1) << false;
        QTest::newRow("previous") << P << "4" << qint64(5) << A::Read << qint64(3) << false;
        // The whole label has to be a number; "4a" must not pass as 4.
        QTest::newRow("previous bad label") << P << "4a" << qint64(5) << A::Error << qint64(0) << false;
        // Zero and negative labels do parse as numbers, but positions start at 1, so they are
        // errors like any unreadable text.
        QTest::newRow("previous zero") << P << "0" << qint64(5) << A::Error << qint64(0) << false;
        QTest::newRow("previous negative") << P << "-3" << qint64(5) << A::Error << qint64(0) << false;
    }
    void browseDecisionTable()
    {
        QFETCH(BrowseMove, move);
        QFETCH(QString, label);
        QFETCH(qint64, count);
        QFETCH(A, action);
        QFETCH(qint64, position);
        QFETCH(bool, clear);
        const BrowseDecision d = decideBrowse(move, label, count);
        QCOMPARE(d.action, action);
        // A position means something only together with Read; clearPosition is compared for every
        // row.
        if (action == A::Read)
            QCOMPARE(d.position, position);
        QCOMPARE(d.clearPosition, clear);
    }

    void saveDecisionTable_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<SaveDecision::Action>("action");
        QTest::addColumn<qint64>("position");
        // An empty or blank label means that the card has no place in the file yet, so it goes to
        // the end.
        QTest::newRow("empty appends") << "" << SaveDecision::Action::Append << qint64(0);
        QTest::newRow("blank appends") << " " << SaveDecision::Action::Append << qint64(0);
        QTest::newRow("number overwrites") << "3" << SaveDecision::Action::Overwrite << qint64(3);
        // decideSave is not told how many cards there are, so it accepts any positive number.
        // Whether the file holds that card comes out only when save() tries to write it.
        QTest::newRow("big number") << "100000" << SaveDecision::Action::Overwrite << qint64(100000);
        QTest::newRow("not a number") << "tre" << SaveDecision::Action::Error << qint64(0);
        QTest::newRow("zero") << "0" << SaveDecision::Action::Error << qint64(0);
        // The digits exceed what a qint64 can hold. The result must be an error, not a wrapped or
        // clipped position that would overwrite some other card.
        QTest::newRow("too large") << "99999999999999999999999" << SaveDecision::Action::Error << qint64(0);
    }
    void saveDecisionTable()
    {
        QFETCH(QString, label);
        QFETCH(SaveDecision::Action, action);
        QFETCH(qint64, position);
        const SaveDecision d = decideSave(label);
        QCOMPARE(d.action, action);
        if (action == SaveDecision::Action::Overwrite)
            QCOMPARE(d.position, position);
    }

    // --- the record file -------------------------------------------------

    void openCreatesAMissingFileEmptyAndNeverEmptiesOne()
    {
        const QString p = path(QStringLiteral("open.pro"));
        {
            // The inner scope ends the first RecordFile before the file is measured and filled
            // again from outside.
            RecordFile file(p, 143);
            QVERIFY(file.open());
            QCOMPARE(file.count(), 0);
        }
        QVERIFY(QFile::exists(p));
        QCOMPARE(QFileInfo(p).size(), 0);
        makeArchive(p, 2);
        RecordFile file(p, 143);
        // An open mode that truncates would pass the checks above but fail here, with 0 cards and
        // 0 bytes in place of 2 cards and 286 bytes.
        QVERIFY(file.open());
        QCOMPARE(file.count(), 2);
        file.close();
        QCOMPARE(QFileInfo(p).size(), 2 * 143);
    }

    void incompleteTailIsIgnoredAndOverwrittenByTheNextAppend()
    {
        const QString p = path(QStringLiteral("tail.pro"));
        makeArchive(p, 3, QByteArray(100, 'G'));
        RecordFile file(p, 143);
        QVERIFY(file.open());
        // The count is the length divided by the record size, rounded down: 529 / 143 gives 3,
        // with 100 bytes left over.
        QCOMPARE(file.count(), 3);
        QByteArray bytes;
        QVERIFY(!file.read(4, bytes)); // the tail is not a card
        QVERIFY(file.read(3, bytes));
        QCOMPARE(Record::decode(entryLayout(), bytes).value(QStringLiteral("txtTitolo")), QStringLiteral("Film 3"));
        // The new card starts at 3 * 143 = 429, where the tail begins, and not at the end of the
        // file, 529. It ends at 572 and so covers all 100 tail bytes. The return value is the new
        // position, counted from 1.
        QCOMPARE(file.append(entry(QStringLiteral("Nuovo")).encode()), 4);
        file.close();
        const QByteArray all = fileBytes(p);
        QCOMPARE(all.size(), 4 * 143);
        // Appending at the real end would leave the G bytes at the start of card 4 and shift every
        // later card by 100 bytes.
        QCOMPARE(all.mid(3 * 143), entry(QStringLiteral("Nuovo")).encode());
    }

    void readRejectsPositionsOutsideTheFile()
    {
        const QString p = path(QStringLiteral("range.pro"));
        makeArchive(p, 2);
        RecordFile file(p, 143);
        QVERIFY(file.open());
        QByteArray bytes;
        // The values are the one just below the first card, a negative one, the one just past the
        // last card, and one whose byte offset does not fit in 32 bits.
        for (qint64 bad : {qint64(0), qint64(-1), qint64(3), qint64(1) << 40})
            QVERIFY2(!file.read(bad, bytes), qPrintable(QString::number(bad)));
        QVERIFY(!file.overwrite(0, entry(QStringLiteral("x")).encode()));
        // A short buffer would leave the end of the old card behind the new bytes, so the length
        // is checked before anything is written.
        QVERIFY(!file.overwrite(1, QByteArray(10, 'x'))); // not a whole record
        file.close();
        QCOMPARE(fileBytes(p).size(), 2 * 143);
    }

    void cannotOpenWhereNothingCanBeWritten_data()
    {
        QTest::addColumn<QString>("target");
        // Tests run with every privilege, so permissions alone prove nothing: these
        // paths cannot be opened for writing by anyone.
        QTest::newRow("parent is a regular file") << QStringLiteral("blocker.txt/Archivio_Attori.pro");
        // This row shows that opening creates a missing file but not the folders above it.
        QTest::newRow("missing parent folder") << QStringLiteral("nessuna/cartella/Archivio.pro");
        QTest::newRow("path is a folder") << QStringLiteral("una_cartella.dvd");
    }
    void cannotOpenWhereNothingCanBeWritten()
    {
        QFETCH(QString, target);
        // Every row sets up both obstacles, the regular file and the folder, although it uses at
        // most one of them; the row with the missing parent needs neither.
        writeBytes(path(QStringLiteral("blocker.txt")), "x");
        QDir(dir_.path()).mkpath(QStringLiteral("una_cartella.dvd"));
        const QString p = path(target);
        RecordFile file(p, 143);
        QVERIFY(!file.open());
        QVERIFY(!file.isOpen());
        // A file that could not be opened also counts 0 cards. Callers must look at open() first,
        // or an unreachable archive would pass for an empty one.
        QCOMPARE(file.count(), 0);
        // This is where the two are told apart: all four moves must report AccessError here, not
        // Empty.
        for (BrowseMove move : {BrowseMove::First, BrowseMove::Previous, BrowseMove::Next, BrowseMove::Last})
            QCOMPARE(browse(p, entryLayout(), move, QString()).result, R::AccessError);
        // An empty label takes the append path and "1" the overwrite path; both have to report the
        // failure.
        QCOMPARE(save(p, entry(QStringLiteral("x")), QString()).result, SaveOutcome::Result::AccessError);
        QCOMPARE(save(p, entry(QStringLiteral("x")), QStringLiteral("1")).result, SaveOutcome::Result::AccessError);
        QVERIFY(!readCard(p, entryLayout(), 1));
    }

    // --- whole actions ---------------------------------------------------

    void browsingAnEmptyFile()
    {
        const QString p = path(QStringLiteral("vuoto.dvd"));
        writeBytes(p, {});
        QCOMPARE(browse(p, entryLayout(), BrowseMove::First, QString()).result, R::Empty);
        QCOMPARE(browse(p, entryLayout(), BrowseMove::Last, QString()).result, R::Empty);
        QCOMPARE(browse(p, entryLayout(), BrowseMove::Previous, QString()).result, R::Empty);
        // Label 2 is left over from a time when the file had cards. Next finds none, so it asks
        // the caller to drop the label and hands over no card.
        const BrowseOutcome next = browse(p, entryLayout(), BrowseMove::Next, QStringLiteral("2"));
        QCOMPARE(next.result, R::Empty);
        QVERIFY(next.clearPosition);
        QVERIFY(!next.card);
        // The first card saved into an empty file gets position 1 and makes the file exactly one
        // record long.
        const SaveOutcome saved = save(p, entry(QStringLiteral("Primo")), QString());
        QCOMPARE(saved.result, SaveOutcome::Result::Appended);
        QCOMPARE(saved.position, 1);
        QCOMPARE(fileBytes(p).size(), 143);
    }

    void browsingReadsTheRightCards()
    {
        const QString p = path(QStringLiteral("sfoglia.pro"));
        makeArchive(p, 4);
        // The lambda dereferences card without checking it, so it may be called only after a move
        // that is expected to find a card.
        auto title = [](const BrowseOutcome& o) { return o.card->value(QStringLiteral("txtTitolo")); };
        BrowseOutcome o = browse(p, entryLayout(), BrowseMove::Last, QString());
        QCOMPARE(o.result, R::Read);
        QCOMPARE(o.position, 4);
        QCOMPARE(title(o), QStringLiteral("Film 4"));
        // The current position reaches browse() only as the label in each call, so every step
        // passes the label that the one before would have shown.
        o = browse(p, entryLayout(), BrowseMove::Previous, QStringLiteral("4"));
        QCOMPARE(o.position, 3);
        QCOMPARE(title(o), QStringLiteral("Film 3"));
        o = browse(p, entryLayout(), BrowseMove::Next, QStringLiteral("3"));
        QCOMPARE(title(o), QStringLiteral("Film 4"));
        o = browse(p, entryLayout(), BrowseMove::Next, QStringLiteral("4"));
        QCOMPARE(o.result, R::Nothing);
        // At either end of the archive the outcome has no card, so a caller can leave the one on
        // screen as it is.
        QVERIFY(!o.card);
        o = browse(p, entryLayout(), BrowseMove::Previous, QStringLiteral("1"));
        QCOMPARE(o.result, R::Nothing);
        QCOMPARE(fileBytes(p).size(), 4 * 143); // browsing never writes
    }

    void aFailedReadGivesAnAccessErrorAndNoCard()
    {
        // The label names a card the file no longer holds (it was replaced behind
        // the program's back by a shorter one).
        const QString p = path(QStringLiteral("corto.pro"));
        makeArchive(p, 2);
        // Previous from 9 aims at card 8 in a file of 2. The answer is AccessError, and the label
        // is not cleared, unlike with Next on an empty archive.
        const BrowseOutcome o = browse(p, entryLayout(), BrowseMove::Previous, QStringLiteral("9"));
        QCOMPARE(o.result, R::AccessError);
        QVERIFY(!o.card);
        QVERIFY(!o.clearPosition);
        // An unreadable label comes out of browse() as AccessError as well, so a caller cannot
        // tell it from a failed read by the result alone.
        QCOMPARE(browse(p, entryLayout(), BrowseMove::Next, QStringLiteral("due")).result, R::AccessError);
    }

    void overwriteKeepsTheLengthAndAppendGrowsItByOneRecord()
    {
        const QString p = path(QStringLiteral("salva.pro"));
        makeArchive(p, 5);
        const QByteArray before = fileBytes(p);
        // The stored title has to equal the encoding of "Terzo nuovo", so the spaces around it are
        // dropped on the way into the record.
        SaveOutcome s = save(p, entry(QStringLiteral("  Terzo nuovo  ")), QStringLiteral("3"));
        QCOMPARE(s.result, SaveOutcome::Result::Overwritten);
        QCOMPARE(s.position, 3);
        QByteArray after = fileBytes(p);
        QCOMPARE(after.size(), before.size());
        // Card 3 occupies bytes 286 to 428. The three slices compare what lies before it, the card
        // itself and what lies after it, so a write at a wrong offset shows up in at least one of
        // them.
        QCOMPARE(after.left(2 * 143), before.left(2 * 143));
        QCOMPARE(after.mid(2 * 143, 143), entry(QStringLiteral("Terzo nuovo")).encode());
        QCOMPARE(after.mid(3 * 143), before.mid(3 * 143));

        // The empty label appends: 5 cards are there, so the new one is number 6 and the file
        // grows from 715 to 858 bytes.
        s = save(p, entry(QStringLiteral("Sesto")), QString());
        QCOMPARE(s.result, SaveOutcome::Result::Appended);
        QCOMPARE(s.position, 6);
        after = fileBytes(p);
        QCOMPARE(after.size(), 6 * 143);
        QCOMPARE(readCard(p, entryLayout(), 6)->value(QStringLiteral("txtTitolo")), QStringLiteral("Sesto"));
        // Card 3 is read once more to show that the append left the earlier overwrite in place.
        QCOMPARE(readCard(p, entryLayout(), 3)->value(QStringLiteral("txtTitolo")), QStringLiteral("Terzo nuovo"));
    }

    void savingToACardTheFileDoesNotHoldIsAnError()
    {
        // Overwriting past the end would leave blank cards before the new one.
        const QString p = path(QStringLiteral("oltre.pro"));
        makeArchive(p, 2);
        // With 2 cards, a write at position 5 would start at byte 572 and leave bytes 286 to 571
        // as two cards nobody saved.
        QCOMPARE(save(p, entry(QStringLiteral("x")), QStringLiteral("5")).result, SaveOutcome::Result::AccessError);
        QCOMPARE(save(p, entry(QStringLiteral("x")), QStringLiteral("abc")).result, SaveOutcome::Result::AccessError);
        QCOMPARE(fileBytes(p).size(), 2 * 143);
    }

    void aDeletedFileIsCreatedAgainByTheNextAction()
    {
        const QString p = path(QStringLiteral("Cancellato.dvd"));
        makeArchive(p, 3);
        QVERIFY(QFile::remove(p));
        // Opening creates the file again with 0 cards, so the old label 3 leads to Empty and not
        // to an access error.
        QCOMPARE(browse(p, entryLayout(), BrowseMove::Next, QStringLiteral("3")).result, R::Empty);
        QVERIFY(QFile::exists(p));
        QCOMPARE(QFileInfo(p).size(), 0);
        // The file is removed a second time so that save() has to create it by itself, not find
        // the one browse() made.
        QVERIFY(QFile::remove(p));
        QCOMPARE(save(p, entry(QStringLiteral("Di nuovo")), QString()).position, 1);
        QCOMPARE(fileBytes(p), entry(QStringLiteral("Di nuovo")).encode());
    }

    void goingThroughEveryCard()
    {
        // More cards than one run holds, and an incomplete tail.
        const QString p = path(QStringLiteral("tutte.pro"));
        const int n = 20000;
        makeArchive(p, n, QByteArray(50, 'T'));
        qint64 expected = 1;
        // QVERIFY returns from the enclosing function without a value, which a lambda returning
        // bool cannot do. The lambda therefore gathers its findings in this flag, and they are
        // checked after the walk.
        bool inOrder = true;
        QVERIFY(forEachCard(p, entryLayout(), [&](qint64 position, const Record& card) {
            inOrder = inOrder && position == expected
                      && card.value(QStringLiteral("txtTitolo")) == QStringLiteral("Film %1").arg(position);
            ++expected;
            return true;
        }));
        QVERIFY(inOrder);
        // expected ends one past the last card visited. 20001 shows that no card was left out and
        // that the 50 tail bytes were not passed on as a card.
        QCOMPARE(expected, n + 1);

        int visited = 0;
        // A visitor that returns false ends the walk. Here it returns true for cards 1 and 2 and
        // false for card 3, and forEachCard still returns true, because stopping early is no
        // failure.
        QVERIFY(forEachCard(p, entryLayout(), [&](qint64, const Record&) { return ++visited < 3; }));
        QCOMPARE(visited, 3);

        RecordFile file(p, 143);
        QVERIFY(file.open());
        QByteArray bytes;
        // A run is cut at the last whole card: ten cards from 19999 on give two, 19999 and 20000,
        // without the tail.
        QCOMPARE(file.readRun(n - 1, 10, bytes), 2);
        QCOMPARE(bytes.size(), 2 * 143);
        // Starting just past the end gives 0, the normal sign that no cards are left, while the
        // invalid position 0 gives -1. A loop over runs must keep the two apart.
        QCOMPARE(file.readRun(n + 1, 10, bytes), 0);
        QCOMPARE(file.readRun(0, 10, bytes), -1);
        file.close();

        QVERIFY(!forEachCard(path(QStringLiteral("blocker.txt/x.pro")), entryLayout(),
                             [](qint64, const Record&) { return true; }));
    }

    // --- damaged files ---------------------------------------------------

    void randomAndTruncatedFilesNeverCrash()
    {
        // The fixed seed yields the same files and labels on every run, so a round that fails can
        // be repeated.
        QRandomGenerator random(20240611);
        const RecordLayout* layouts[] = {&dvdCardLayout(), &personCardLayout(), &filmographyLayout()};
        const QString p = path(QStringLiteral("danneggiato.pro"));
        int cardsRead = 0;
        for (int round = 0; round < 300; ++round) {
            // round % 3 picks the layout and round % 2 the kind of damage. Together they repeat
            // every 6 rounds, so each layout meets each kind 50 times.
            const RecordLayout& layout = *layouts[round % 3];
            const int S = layout.recordSize();
            QByteArray bytes;
            if (round % 2 == 0) {
                // Random bytes, any length up to a few records.
                bytes.resize(random.bounded(4 * S));
                for (char& b : bytes)
                    b = char(random.bounded(256));
            } else {
                // A valid archive cut at a random byte.
                Record card(layout);
                // Texts of 0 to 299 characters can be longer than their field, so encode() also
                // has to cope with values that do not fit. The letter changes from field to field.
                for (int i = 0; i < layout.fieldCount(); ++i)
                    card.setAt(i, QString(random.bounded(300), QLatin1Char(char('a' + i % 26))));
                for (int k = 0; k < 3; ++k)
                    bytes += card.encode();
                // bounded() leaves out its upper limit; the + 1 lets the file also stay whole, and
                // 0 gives an empty one.
                bytes.truncate(random.bounded(bytes.size() + 1));
            }
            writeBytes(p, bytes);
            // The number of whole cards is worked out here from the length, independently of the
            // code being tested.
            const qint64 n = bytes.size() / S;
            for (BrowseMove move : {BrowseMove::First, BrowseMove::Previous, BrowseMove::Next, BrowseMove::Last}) {
                // Every fifth round uses an empty label. The others draw 0 to 4, which includes
                // the invalid 0 and labels beyond the cards that are left.
                const QString label = round % 5 == 0 ? QString() : QString::number(random.bounded(5));
                const BrowseOutcome o = browse(p, layout, move, label);
                QVERIFY(o.result != R::AccessError || !o.card);
                if (o.result == R::Read) {
                    ++cardsRead;
                    QVERIFY(o.position >= 1 && o.position <= n);
                    // Even when random bytes are decoded, no field may come out longer than the
                    // layout allows.
                    for (int i = 0; i < layout.fieldCount(); ++i)
                        QVERIFY(o.card->at(i).size() <= layout.capacity(i));
                }
                QCOMPARE(fileBytes(p).size(), bytes.size()); // reading changes nothing
            }
        }
        // Without this the test would also pass if every browse failed. 300 rounds with 4 moves
        // make 1200 calls, of which more than 100 must really have delivered a card.
        QVERIFY(cardsRead > 100);
    }
};

// The guiless main runs without a display. The moc file is included below it because a class with
// Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestArchive)
#include "test_archive.moc"
