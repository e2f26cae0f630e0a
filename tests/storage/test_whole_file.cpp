// Whole-file replacement through a short marked temporary name and a rename:
// names as long as a file name may be, the old file kept on every failure,
// permissions as a replaced file had them, nothing left behind.
#include "storage/WholeFile.h"
#include "support/FileModes.h"
#include "support/FileSizeLimit.h"
#include "support/Links.h"
#include "support/TemporaryProgramFolder.h"
#include "support/Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace storage;

namespace {
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}
bool put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}
// Replaces path with bytes; what the temporary file was called, or empty on failure.
QString replace(const QString& path, const QByteArray& bytes, WholeFile::Links links = WholeFile::Links::Replace)
{
    WholeFile file(path, links);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    const QString temporary = file.fileName();
    return file.commit() ? temporary : QString();
}
} // namespace

class TestWholeFile : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString folder_;

private slots:
    void init() { folder_ = testing::emptyFolder(dir_.path() + QStringLiteral("/f")); }

    void namesAsLongAsAFileNameMayBeAreReplaced_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("short") << QStringLiteral("a.jpg");
        QTest::newRow("255 bytes") << QString(251, QLatin1Char('x')) + QStringLiteral(".jpg");
        // 125 two-byte letters and ".jpg": 254 bytes, 129 characters.
        QTest::newRow("254 bytes of UTF-8") << QString(125, QChar(0xE8)) + QStringLiteral(".jpg");
    }
    void namesAsLongAsAFileNameMayBeAreReplaced()
    {
        QFETCH(QString, name);
        const QString path = folder_ + QLatin1Char('/') + name;
        QVERIFY(put(path, "old"));
        const QString temporary = replace(path, "new content");
        QVERIFY(!temporary.isEmpty());
        QCOMPARE(contents(path), QByteArray("new content"));
        // The temporary name sat beside the target, short and marked.
        const QFileInfo used(temporary);
        QCOMPARE(used.absolutePath(), QFileInfo(path).absolutePath());
        QVERIFY(isMarkedTemporary(used.fileName()));
        QCOMPARE(used.fileName().toUtf8().size(), 18);
        QCOMPARE(entries(folder_), QStringList {name});
    }

    // A replaced file keeps its mode; a new one is its user's alone.
    void permissionsAreThoseAReplacedOrNewFileWouldHave()
    {
        SKIP_UNLESS_FILE_MODES();
        const int previous = testsupport::setUmask(022);
        const QString kept = folder_ + QStringLiteral("/kept.txt");
        QVERIFY(put(kept, "old"));
        QVERIFY(QFile::setPermissions(kept, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        QVERIFY(!replace(kept, "new").isEmpty());
        const QString fresh = folder_ + QStringLiteral("/fresh.txt");
        QVERIFY(!replace(fresh, "new").isEmpty());
        testsupport::setUmask(previous);
        QCOMPARE(QFile::permissions(kept) & 0x0777, QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup);
        QCOMPARE(QFile::permissions(fresh) & 0x0777, QFile::ReadUser | QFile::WriteUser);
    }

    // A file of many megabytes, written in pieces of every size (the disc is
    // set to work on it as it grows), is the same file once committed; one
    // that meets a full disc halfway keeps the old file.
    void largeFilesAreWrittenWhole()
    {
        const QString path = folder_ + QStringLiteral("/grande.csv");
        QVERIFY(put(path, "old"));
        QByteArray bytes(21 << 20, Qt::Uninitialized);
        for (qsizetype i = 0; i < bytes.size(); ++i)
            bytes[i] = char('a' + (i * 7 + i / 4099) % 26);
        {
            WholeFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            qsizetype at = 0;
            for (qsizetype piece = 1; at < bytes.size(); piece = piece * 3 % 3000011 + 1) {
                const qsizetype size = std::min(piece, bytes.size() - at);
                QCOMPARE(file.write(bytes.constData() + at, size), qint64(size));
                at += size;
            }
            QVERIFY(file.commit());
        }
        QVERIFY(contents(path) == bytes);
        SKIP_UNLESS_FILE_SIZE_LIMIT();
        {
            WholeFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(bytes.constData(), 10 << 20), qint64(10 << 20));
            FileSizeLimit noRoom;
            QCOMPARE(file.write(bytes.constData(), 10 << 20), qint64(-1));
            QVERIFY(!file.commit()); // even when the failed write was not looked at
        }
        QVERIFY(contents(path) == bytes);
        QCOMPARE(entries(folder_), QStringList {QStringLiteral("grande.csv")});
    }

    // The bytes fit the buffer; only the final flush meets the full disc.
    void aFullDiscAtTheLastFlushKeepsTheOldFileAndLeavesNothing()
    {
        SKIP_UNLESS_FILE_SIZE_LIMIT();
        const QString path = folder_ + QStringLiteral("/archivio.xls");
        QVERIFY(put(path, "old"));
        {
            WholeFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write("new"), 3);
            FileSizeLimit noRoom;
            QVERIFY(!file.commit());
        }
        QCOMPARE(contents(path), QByteArray("old"));
        QCOMPARE(entries(folder_), QStringList {QStringLiteral("archivio.xls")});
    }

    void everyFailureKeepsTheOldFileAndLeavesNothing()
    {
        const QString path = folder_ + QStringLiteral("/archivio.xls");
        QVERIFY(put(path, "old"));
        {
            WholeFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("dropped");
            file.cancelWriting();
            QVERIFY(!file.commit());
        }
        {
            WholeFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("never committed");
        }
        QVERIFY(!WholeFile(path).commit()); // never opened
        QCOMPARE(contents(path), QByteArray("old"));
        QCOMPARE(entries(folder_), QStringList {QStringLiteral("archivio.xls")});
        // A folder is not a file to replace.
        QVERIFY(QDir().mkpath(folder_ + QStringLiteral("/cartella")));
        QVERIFY(!WholeFile(folder_ + QStringLiteral("/cartella")).open(QIODevice::WriteOnly));
    }

    // A name the program builds is never written through: a link there (a
    // photo linked to the user's own file) is replaced and its file kept. A
    // file the user chose stays the link it is, to the new content. Folders
    // on the way are followed either way.
    void aLinkIsReplacedOrFollowedAsAsked_data()
    {
        QTest::addColumn<bool>("follow");
        QTest::addColumn<bool>("throughLinkedFolder");
        QTest::newRow("built name") << false << false;
        QTest::newRow("built name, in a linked folder") << false << true;
        QTest::newRow("chosen by the user") << true << false;
        QTest::newRow("chosen by the user, in a linked folder") << true << true;
    }
    void aLinkIsReplacedOrFollowedAsAsked()
    {
        QFETCH(bool, follow);
        QFETCH(bool, throughLinkedFolder);
        QVERIFY(QDir().mkpath(folder_ + QStringLiteral("/altrove")));
        const QString real = folder_ + QStringLiteral("/altrove/vero.txt");
        QVERIFY(put(real, "old"));
        QString folder = folder_;
        if (throughLinkedFolder) {
            QVERIFY(QDir().mkpath(folder_ + QStringLiteral("/disco")));
            MAKE_LINK(folder_ + QStringLiteral("/disco"), folder_ + QStringLiteral("/Collezione_DVD"));
            folder = folder_ + QStringLiteral("/Collezione_DVD");
        }
        const QString link = folder + QStringLiteral("/collegamento.txt");
        MAKE_LINK(real, link);
        QVERIFY(!replace(link, "new", follow ? WholeFile::Links::Follow : WholeFile::Links::Replace).isEmpty());
        QCOMPARE(QFileInfo(link).isSymLink(), follow);
        QCOMPARE(contents(real), QByteArray(follow ? "new" : "old"));
        QCOMPARE(contents(link), QByteArray("new"));
        if (throughLinkedFolder)
            QVERIFY(QFileInfo::exists(folder_ + QStringLiteral("/disco/collegamento.txt")));
    }

    void aFileThatMayNotBeWrittenIsNotReplaced()
    {
        const QString path = folder_ + QStringLiteral("/sola_lettura.txt");
        QVERIFY(put(path, "old"));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        testsupport::openToEveryone(folder_);
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        RUN_UNPRIVILEGED([path]() -> QString {
            // The folder may be written, so a rename would succeed: the file's own
            // permission is what keeps it.
            if (!replace(path, "new").isEmpty())
                return QStringLiteral("a read-only file was replaced");
            return {};
        });
        QCOMPARE(contents(path), QByteArray("old"));
        QCOMPARE(entries(folder_), QStringList {QStringLiteral("sola_lettura.txt")});
    }
};

QTEST_GUILESS_MAIN(TestWholeFile)
#include "test_whole_file.moc"
