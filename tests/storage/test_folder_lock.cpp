// One program per program folder, and the start-up cleanup that only the holder
// of the folder may run: a second lock is refused, a crashed program's lock
// ends with it, and only the marked
// temporary files of the folder and its photo and attachment folders go.
#include "storage/AttachmentStore.h"
#include "storage/CardLayouts.h"
#include "storage/FolderLock.h"
#include "storage/ProgramFolder.h"
#include "support/Links.h"
#include "support/LockHolder.h"
#include "support/TemporaryProgramFolder.h"
#include "support/Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>

using namespace storage;

namespace {
bool put(const QString& path, const QByteArray& bytes = "x")
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
// A temporary file as the program makes them, left behind as a crash would.
QString leftover(const QString& folder)
{
    QTemporaryFile file(folder + QLatin1Char('/') + temporaryNameTemplate());
    file.setAutoRemove(false);
    return file.open() ? file.fileName() : QString();
}
} // namespace

class TestFolderLock : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString folder_;

private slots:
    void init() { folder_ = testing::emptyFolder(dir_.path() + QStringLiteral("/programma")); }

    void aSecondLockOnTheSameFolderIsRefused()
    {
        auto first = std::make_unique<FolderLock>(folder_);
        QCOMPARE(first->state(), FolderLock::State::Held);
        QVERIFY(QFileInfo::exists(folder_ + QLatin1Char('/') + folderLockName));
        QCOMPARE(FolderLock(folder_).state(), FolderLock::State::InUse);
        QCOMPARE(FolderLock(folder_ + QLatin1Char('/')).state(), FolderLock::State::InUse);
        // Another folder is another lock.
        QVERIFY(QDir().mkpath(folder_ + QStringLiteral("2")));
        QCOMPARE(FolderLock(folder_ + QStringLiteral("2")).state(), FolderLock::State::Held);
        // The file names its holder while the lock is held, and is emptied,
        // not removed, when it is let go (a removed file could be locked anew
        // by one program while another still holds the old one).
        QFile file(folder_ + QLatin1Char('/') + folderLockName);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(lockOwnerComputer(file.readAll()), QSysInfo::machineHostName());
        file.close();
        first.reset();
        QCOMPARE(QFileInfo(folder_ + QLatin1Char('/') + folderLockName).size(), 0);
        QCOMPARE(FolderLock(folder_).state(), FolderLock::State::Held);
    }

    void theLockOfACrashedProgramIsTakenOver()
    {
        // Another process takes the lock and dies without giving it back, as a
        // crash would.
        testsupport::LockHolder crashed;
        const QString why = crashed.holdFolder(folder_);
        QVERIFY2(why.isEmpty(), qPrintable(why));
        QCOMPARE(FolderLock(folder_).state(), FolderLock::State::InUse);
        QVERIFY(crashed.kill());
        QVERIFY(QFileInfo::exists(folder_ + QLatin1Char('/') + folderLockName));
        QCOMPARE(FolderLock(folder_).state(), FolderLock::State::Held);
    }

    void onlyTheHolderRemovesAndOnlyMarkedFiles()
    {
        const QStringList subfolders = {QString(), QStringLiteral("Collezione_DVD"), QStringLiteral("Anagrafica"),
                                        attachmentFolderName};
        QStringList marked;
        for (const QString& sub : subfolders) {
            QVERIFY(QDir().mkpath(folder_ + QLatin1Char('/') + sub));
            marked << leftover(folder_ + QLatin1Char('/') + sub);
            QVERIFY(!marked.last().isEmpty());
        }
        // Names that only look like a leftover, and leftovers out of reach.
        const QStringList kept = {
            QStringLiteral("Western.dvd"),
            QStringLiteral("Collezione_DVD/Western_Foto_1.jpg"),
            QStringLiteral(".lumivo~abc.tmp"),
            QStringLiteral("x.lumivo~ABCDEF.tmp"),
            QStringLiteral(".lumivo~ABCDEF.tmp.jpg"),
            QStringLiteral(".lumivo~ABCDEF.TMP"),
            QStringLiteral("Documenti_Allegati/.allegato_ABCDEF.tmp"),
            QStringLiteral("Documenti_Allegati/Lettera.doc"),
        };
        for (const QString& name : kept)
            QVERIFY(put(folder_ + QLatin1Char('/') + name));
        QVERIFY(QDir().mkpath(folder_ + QStringLiteral("/Anagrafica/.lumivo~Folder.tmp")));
        QVERIFY(QDir().mkpath(folder_ + QStringLiteral("/Altro")));
        const QString deeper = leftover(folder_ + QStringLiteral("/Altro"));

        {
            FolderLock holder(folder_);
            QVERIFY(holder.held());
            // Another program on the same folder: its temporary files may be in use.
            const FolderLock second(folder_);
            QCOMPARE(second.state(), FolderLock::State::InUse);
            QCOMPARE(removeLeftovers(second), 0);
            for (const QString& path : std::as_const(marked))
                QVERIFY2(QFileInfo::exists(path), qPrintable(path));
            QCOMPARE(removeLeftovers(holder), int(marked.size()));
        }
        for (const QString& path : std::as_const(marked))
            QVERIFY2(!QFileInfo::exists(path), qPrintable(path));
        for (const QString& name : kept)
            QVERIFY2(QFileInfo::exists(folder_ + QLatin1Char('/') + name), qPrintable(name));
        QVERIFY(QFileInfo(folder_ + QStringLiteral("/Anagrafica/.lumivo~Folder.tmp")).isDir());
        QVERIFY(QFileInfo::exists(deeper));
    }

    // A link under a marked name is no file the program made: it stays, and
    // so does the file it leads to.
    void aLinkUnderAMarkedNameIsKept()
    {
        QVERIFY(put(folder_ + QStringLiteral("/Western.dvd")));
        const QString link = folder_ + QStringLiteral("/.lumivo~Linked.tmp");
        MAKE_LINK(folder_ + QStringLiteral("/Western.dvd"), link);
        const QString marked = leftover(folder_);
        QVERIFY(!marked.isEmpty());
        FolderLock holder(folder_);
        QVERIFY(holder.held());
        QCOMPARE(removeLeftovers(holder), 1);
        QVERIFY(!QFileInfo::exists(marked));
        QVERIFY(QFileInfo(link).isSymLink());
        QVERIFY(QFileInfo::exists(folder_ + QStringLiteral("/Western.dvd")));
    }

    void aFolderThatMayNotBeWrittenIsUsedWithoutALock()
    {
        SKIP_UNLESS_READ_ONLY_FOLDERS();
        testsupport::openToEveryone(folder_);
        QVERIFY(QFile::setPermissions(folder_, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                                   | QFile::ReadOther | QFile::ExeOther));
        const QString folder = folder_;
        // Not "in use": the program starts and reports each failed write as it comes.
        RUN_UNPRIVILEGED([folder]() -> QString {
            if (FolderLock(folder).state() != FolderLock::State::Unavailable)
                return QStringLiteral("a lock in a read-only folder was not reported unavailable");
            return {};
        });
        QVERIFY(QFile::setPermissions(folder_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    void aReadOnlyFolderWithALockFileIsLockedThroughAReadOnlyDescriptor()
    {
        const QString lockFile = folder_ + QLatin1Char('/') + folderLockName;
        QVERIFY(put(lockFile, QByteArray()));
        testsupport::openToEveryone(folder_);
        const auto readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
        QVERIFY(QFile::setPermissions(lockFile, readOnly));
        QVERIFY(QFile::setPermissions(folder_, readOnly | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
        const QString folder = folder_;
        RUN_UNPRIVILEGED([folder]() -> QString {
            FolderLock first(folder);
            if (first.state() != FolderLock::State::Held)
                return QStringLiteral("a read-only lock file was not locked");
            if (FolderLock(folder).state() != FolderLock::State::InUse)
                return QStringLiteral("a second program was not refused");
            return {};
        });
        QVERIFY(QFile::setPermissions(folder_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
};

QTEST_GUILESS_MAIN(TestFolderLock)
#include "test_folder_lock.moc"
