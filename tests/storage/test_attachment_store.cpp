// The attachments folder at file level: which stored names become paths, and a
// copy that reports its progress, can be stopped, and replaces a file of the
// same name in one step without ever writing through a link.
#include "storage/AttachmentStore.h"
#include "storage/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class TestAttachmentStore : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> program_;
    std::unique_ptr<QTemporaryDir> outside_;

private slots:
    void init()
    {
        program_ = std::make_unique<QTemporaryDir>();
        outside_ = std::make_unique<QTemporaryDir>();
        storage::setProgramFolder(program_->path());
    }

    void names_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        using K = storage::AttachmentName;
        QTest::newRow("plain") << "Intervista (1998).mp3" << int(K::Plain);
        QTest::newRow("accents") << QString::fromUtf8("Città è già €.txt") << int(K::Plain);
        QTest::newRow("blank") << " \t " << int(K::Empty);
        QTest::newRow("parent") << "../x" << int(K::NotPlain);
        QTest::newRow("absolute") << "/etc/passwd" << int(K::NotPlain);
        QTest::newRow("backslash") << "a\\b" << int(K::NotPlain);
        QTest::newRow("dot") << "." << int(K::NotPlain);
        QTest::newRow("dotdot") << ".." << int(K::NotPlain);
        QTest::newRow("drive") << "C:" << int(K::NotPlain);
        QTest::newRow("control") << "a\nb" << int(K::NotPlain);
        QTest::newRow("250") << QString(250, 'a') << int(K::Plain);
        QTest::newRow("251") << QString(251, 'a') << int(K::TooLong);
        QTest::newRow("kanji") << QString::fromUtf8("東京.txt") << int(K::OutsideCodePage);
        QTest::newRow("emoji") << QString::fromUtf8("\U0001F3AC.txt") << int(K::OutsideCodePage);
    }
    void names()
    {
        QFETCH(QString, name);
        QFETCH(int, kind);
        QCOMPARE(int(storage::classifyAttachmentName(name)), kind);
        const std::optional<QString> path = storage::attachmentPath(name);
        QCOMPARE(bool(path), kind == int(storage::AttachmentName::Plain));
        if (path)
            QCOMPARE(*path, program_->path() + "/Documenti_Allegati/" + name);
    }

    void copyReportsProgressAndKeepsTheBytes()
    {
        QByteArray bytes(5 * (1 << 20) + 123, '\0');
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i * 7 + i / 997);
        const QString source = outside_->filePath("trailer.mkv");
        QVERIFY(writeBytes(source, bytes));
        QList<qint64> seen;
        qint64 total = -1;
        const auto result = storage::copyIntoAttachments(source, "trailer.mkv", [&](qint64 done, qint64 all) {
            seen.append(done);
            total = all;
            return true;
        });
        QCOMPARE(result, storage::CopyResult::Copied);
        QVERIFY(fileBytes(storage::attachmentFolderPath() + "trailer.mkv") == bytes);
        QCOMPARE(total, bytes.size());
        QVERIFY(seen.size() >= 5);
        QCOMPARE(seen.last(), bytes.size());
        QVERIFY(std::is_sorted(seen.begin(), seen.end()));
        QCOMPARE(entries(storage::attachmentFolderPath()), QStringList{"trailer.mkv"});
    }

    void stoppedCopyLeavesNothing()
    {
        const QString source = outside_->filePath("film.mkv");
        QVERIFY(writeBytes(source, QByteArray(3 << 20, 'F')));
        QVERIFY(QDir().mkpath(storage::attachmentFolderPath()));
        QVERIFY(writeBytes(storage::attachmentFolderPath() + "film.mkv", "vecchio"));
        int calls = 0;
        const auto result = storage::copyIntoAttachments(source, "film.mkv", [&](qint64, qint64) { return ++calls < 2; });
        QCOMPARE(result, storage::CopyResult::Cancelled);
        QCOMPARE(calls, 2);
        QCOMPARE(fileBytes(storage::attachmentFolderPath() + "film.mkv"), QByteArray("vecchio"));
        QCOMPARE(entries(storage::attachmentFolderPath()), QStringList{"film.mkv"});
    }

    // A link in the folder is replaced itself: what it points to is never written.
    void aLinkInTheFolderIsReplacedNotFollowed()
    {
        const QString victim = outside_->filePath("passwd");
        QVERIFY(writeBytes(victim, "root:x:0:0"));
        QVERIFY(QDir().mkpath(storage::attachmentFolderPath()));
        QVERIFY(QFile::link(victim, storage::attachmentFolderPath() + "note.txt"));
        const QString source = outside_->filePath("note.txt");
        QVERIFY(writeBytes(source, "nota"));
        QCOMPARE(storage::copyIntoAttachments(source, "note.txt"), storage::CopyResult::Copied);
        QCOMPARE(fileBytes(victim), QByteArray("root:x:0:0"));
        QVERIFY(!QFileInfo(storage::attachmentFolderPath() + "note.txt").isSymLink());
        QCOMPARE(fileBytes(storage::attachmentFolderPath() + "note.txt"), QByteArray("nota"));
    }

    void invalidNamesAndSameFileTouchNothing()
    {
        const QString source = outside_->filePath("x");
        QVERIFY(writeBytes(source, "x"));
        for (const QString name : {"../x", "/tmp/x", "a\\b", ".."})
            QCOMPARE(storage::copyIntoAttachments(source, name), storage::CopyResult::InvalidName);
        QVERIFY(!QFileInfo::exists(storage::attachmentFolderPath()));
        QVERIFY(!QFileInfo::exists(program_->path() + "/x"));

        QVERIFY(QDir().mkpath(storage::attachmentFolderPath()));
        const QString held = storage::attachmentFolderPath() + "x";
        QVERIFY(writeBytes(held, "held"));
        // The folder's own file, also reached through another spelling of its path.
        const QString roundabout = storage::attachmentFolderPath() + "../Documenti_Allegati/x";
        QVERIFY(storage::isAttachment(roundabout, "x"));
        QCOMPARE(storage::copyIntoAttachments(roundabout, "x"), storage::CopyResult::SameFile);
        QCOMPARE(fileBytes(held), QByteArray("held"));
        QVERIFY(!storage::isAttachment(source, "x"));
    }
};

QTEST_GUILESS_MAIN(TestAttachmentStore)
#include "test_attachment_store.moc"
