// The rename that never replaces, at the moment of the rename itself: whatever
// has taken the name since the folder was read (a file, a folder, a link that
// leads nowhere) keeps it, and the file to be renamed stays where it was.
#include "storage/FileSystem.h"
#include "support/Bytes.h"
#include "support/Links.h"
#include "support/TemporaryProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace storage;
using testing::fileBytes;
using testing::writeBytes;

// Runs the two renames on real files in a temporary folder and checks both the result returned and
// what is left on disk under each name. init() prepares folder_ first, then each test puts its own
// files there, renames, and reads the names back. A refused or failed rename has to leave the
// existing files as they were, so the tests look at the contents as well as the result.
class TestFileSystem : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString folder_;

private slots:
    // Qt Test calls this before each data row too, not just once per test function. The slash at
    // the end lets the tests append a bare file name.
    void init() { folder_ = testing::emptyFolder(dir_.path() + QStringLiteral("/f")) + QLatin1Char('/'); }

    void aTakenNameIsNeverReplaced_data()
    {
        QTest::addColumn<QString>("there"); // what has the name already
        QTest::newRow("nothing") << QString();
        QTest::newRow("a file") << QStringLiteral("file");
        QTest::newRow("a folder") << QStringLiteral("folder");
        QTest::newRow("a link that leads nowhere") << QStringLiteral("link");
    }
    void aTakenNameIsNeverReplaced()
    {
        QFETCH(QString, there);
        const QString from = folder_ + QStringLiteral("copy.tmp");
        const QString to = folder_ + QStringLiteral("Locandina.jpg");
        writeBytes(from, "new");
        if (there == QLatin1String("file")) {
            writeBytes(to, "old");
        } else if (there == QLatin1String("folder")) {
            QVERIFY(QDir().mkdir(to));
        } else if (there == QLatin1String("link")) {
            // Nothing creates "gone", so QFileInfo::exists(to), which follows links, is false here
            // although the name is taken.
            MAKE_LINK(folder_ + QStringLiteral("gone"), to);
        }

        const Renamed result = renameWithoutReplacing(from, to);
        if (there.isEmpty()) {
            QCOMPARE(int(result), int(Renamed::Done));
            QCOMPARE(fileBytes(to), QByteArray("new"));
            QVERIFY(!QFileInfo::exists(from));
            return;
        }
        // For all three kinds of occupant the source must still hold "new" under its old name.
        QCOMPARE(int(result), int(Renamed::Taken));
        QCOMPARE(fileBytes(from), QByteArray("new"));
        if (there == QLatin1String("file"))
            QCOMPARE(fileBytes(to), QByteArray("old"));
        else if (there == QLatin1String("folder"))
            QVERIFY(QFileInfo(to).isDir());
        else
            QCOMPARE(QFileInfo(to).symLinkTarget(), folder_ + QStringLiteral("gone"));
    }

    // The target name is free here, so only the missing source can stop the rename, and no empty
    // target may appear.
    void aFileThatIsNotThereIsAFailureNotATakenName()
    {
        QCOMPARE(int(renameWithoutReplacing(folder_ + QStringLiteral("missing"), folder_ + QStringLiteral("x"))),
                 int(Renamed::Failed));
        QVERIFY(!QFileInfo::exists(folder_ + QStringLiteral("x")));
    }

    void theReplacingRenamePutsTheNewFileInPlace()
    {
        writeBytes(folder_ + QStringLiteral("new.tmp"), "new");
        writeBytes(folder_ + QStringLiteral("Password.dat"), "old");
        QCOMPARE(replaceByRename(folder_ + QStringLiteral("new.tmp"), folder_ + QStringLiteral("Password.dat")),
                 Replaced::Done);
        QCOMPARE(fileBytes(folder_ + QStringLiteral("Password.dat")), QByteArray("new"));
        QVERIFY(!QFileInfo::exists(folder_ + QStringLiteral("new.tmp")));
        // The first call used up new.tmp, so this one has no source: it must fail and leave the
        // "new" bytes in place.
        QCOMPARE(replaceByRename(folder_ + QStringLiteral("new.tmp"), folder_ + QStringLiteral("Password.dat")),
                 Replaced::Failed);
        QCOMPARE(fileBytes(folder_ + QStringLiteral("Password.dat")), QByteArray("new"));
    }
};

QTEST_GUILESS_MAIN(TestFileSystem)
#include "test_file_system.moc"
