// New files that take their names together: a plan carried out whole, undone
// whole when a name is taken, and a plan cut short carried through at the
// next start, never following a journal out of the folder.
#include "storage/Catalogue.h"
#include "storage/PlacementJournal.h"
#include "support/Bytes.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QtTest>

using storage::Move;
using storage::PlanResult;
using testing::fileBytes;
using testing::writeBytes;

namespace {

// A temporary file of the program's, as an import leaves it before its plan.
QString temporary(const QString& folder, const QByteArray& bytes, int n)
{
    QString name = storage::temporaryNameTemplate();
    name.replace(QStringLiteral("XXXXXX"), QStringLiteral("abc%1de").arg(n).left(6));
    const QString path = folder + name;
    writeBytes(path, bytes);
    return path;
}

} // namespace

class TestPlacementJournal : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        dir_ = std::make_unique<QTemporaryDir>();
        // The program folder lies inside the temporary one, which holds what
        // lies outside it.
        folder_ = dir_->path() + QStringLiteral("/program/");
        QVERIFY(QDir().mkpath(folder_ + QStringLiteral("Collezione_DVD")));
    }

    void carriedOutWholeWithLeftoversGone()
    {
        writeBytes(folder_ + QStringLiteral("Collezione_DVD/Film_Foto_2.jpg"), "stale photo");
        const QList<Move> moves = {
            {temporary(folder_ + QStringLiteral("Collezione_DVD/"), "photo 1", 1),
             folder_ + QStringLiteral("Collezione_DVD/Film_Foto_1.jpg")},
            {temporary(folder_, "cards", 2), folder_ + QStringLiteral("Film.dvd")},
        };
        QString error;
        QCOMPARE(
            storage::carryOutPlan(folder_, {folder_ + QStringLiteral("Collezione_DVD/Film_Foto_2.jpg")}, moves, error),
            PlanResult::Done);
        QCOMPARE(testing::filesBelow(folder_),
                 QStringList({QStringLiteral("Collezione_DVD/Film_Foto_1.jpg"), QStringLiteral("Film.dvd")}));
        QCOMPARE(fileBytes(folder_ + QStringLiteral("Film.dvd")), QByteArray("cards"));
    }

    // The collection's name taken meanwhile: the photo placed before it goes
    // back, and nothing of the plan is left.
    void undoneWholeWhenTheLastNameIsTaken()
    {
        writeBytes(folder_ + QStringLiteral("Film.dvd"), "someone else's");
        const QList<Move> moves = {
            {temporary(folder_ + QStringLiteral("Collezione_DVD/"), "photo 1", 1),
             folder_ + QStringLiteral("Collezione_DVD/Film_Foto_1.jpg")},
            {temporary(folder_, "cards", 2), folder_ + QStringLiteral("Film.dvd")},
        };
        QString error;
        QCOMPARE(storage::carryOutPlan(folder_, {}, moves, error), PlanResult::Taken);
        QCOMPARE(testing::filesBelow(folder_), QStringList({QStringLiteral("Film.dvd")}));
        QCOMPARE(fileBytes(folder_ + QStringLiteral("Film.dvd")), QByteArray("someone else's"));
    }

    // Cut short after the photo took its name: the next start removes only
    // the leftovers still in the way, and places what still waits.
    void finishedAtTheNextStart()
    {
        const QString photo1 = folder_ + QStringLiteral("Collezione_DVD/Film_Foto_1.jpg");
        const QString photo2 = folder_ + QStringLiteral("Collezione_DVD/Film_Foto_2.jpg");
        const QString waiting = temporary(folder_ + QStringLiteral("Collezione_DVD/"), "new photo 2", 1);
        const QString cards = temporary(folder_, "cards", 2);
        writeBytes(photo1, "new photo 1"); // placed before the cut
        writeBytes(photo2, "stale photo 2"); // not yet removed
        writeBytes(folder_ + QStringLiteral("Film.prestiti"), "stale loans");
        const QByteArray journal =
            "-\tCollezione_DVD/Film_Foto_1.jpg\n-\tCollezione_DVD/Film_Foto_2.jpg\n-\tFilm.prestiti\n"
            + QDir(folder_).relativeFilePath(QStringLiteral("Collezione_DVD/.lumivo~gone00.tmp")).toUtf8()
            + "\tCollezione_DVD/Film_Foto_1.jpg\n" + QDir(folder_).relativeFilePath(waiting).toUtf8()
            + "\tCollezione_DVD/Film_Foto_2.jpg\n" + QDir(folder_).relativeFilePath(cards).toUtf8() + "\tFilm.dvd\n";
        writeBytes(folder_ + storage::importJournalName, journal);

        QVERIFY(storage::finishPendingPlacement(folder_));
        QCOMPARE(fileBytes(photo1), QByteArray("new photo 1"));
        QCOMPARE(fileBytes(photo2), QByteArray("new photo 2"));
        QCOMPARE(fileBytes(folder_ + QStringLiteral("Film.dvd")), QByteArray("cards"));
        QCOMPARE(testing::filesBelow(folder_),
                 QStringList({QStringLiteral("Collezione_DVD/Film_Foto_1.jpg"),
                              QStringLiteral("Collezione_DVD/Film_Foto_2.jpg"), QStringLiteral("Film.dvd")}));
        QVERIFY(!storage::finishPendingPlacement(folder_)); // the journal is gone
    }

    // A journal is only ever followed inside its folder, and only moves the
    // program's own temporary files.
    void hostileJournalNotFollowed_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("remove outside") << QByteArray("-\t../outside.txt");
        QTest::newRow("remove absolute") << QByteArray("-\t@OUTSIDE@");
        QTest::newRow("move a user's file") << QByteArray("inside.txt\tFilm.dvd");
        QTest::newRow("move from outside") << QByteArray("../.lumivo~abcdef.tmp\tFilm.dvd");
        QTest::newRow("move to outside") << QByteArray(".lumivo~abcdef.tmp\t../Film.dvd");
    }
    void hostileJournalNotFollowed()
    {
        QFETCH(QByteArray, line);
        const QString outside = dir_->filePath(QStringLiteral("outside.txt"));
        writeBytes(outside, "outside");
        writeBytes(dir_->filePath(QStringLiteral(".lumivo~abcdef.tmp")), "outside temp");
        writeBytes(folder_ + QStringLiteral("inside.txt"), "the user's");
        writeBytes(folder_ + QStringLiteral(".lumivo~abcdef.tmp"), "temp");
        line.replace("@OUTSIDE@", outside.toUtf8());
        writeBytes(folder_ + storage::importJournalName, line + '\n');

        QVERIFY(storage::finishPendingPlacement(folder_));
        QCOMPARE(fileBytes(outside), QByteArray("outside"));
        QCOMPARE(fileBytes(folder_ + QStringLiteral("inside.txt")), QByteArray("the user's"));
        QVERIFY(!QFileInfo::exists(folder_ + QStringLiteral("Film.dvd")));
        QVERIFY(!QFileInfo::exists(dir_->filePath(QStringLiteral("Film.dvd"))));
        QVERIFY(!QFileInfo::exists(folder_ + storage::importJournalName));
    }

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QString folder_;
};

QTEST_GUILESS_MAIN(TestPlacementJournal)
#include "test_placement_journal.moc"
