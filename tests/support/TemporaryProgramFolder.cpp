/*
 * Gives a test a temporary folder and makes it the program folder. clear() removes the entries and
 * keeps the folder itself, so its path stays good, while emptyFolder() removes a folder and makes
 * it again. Failures go to QTest::qFail, which marks the test as failed and returns, so the code
 * after it still runs.
 */
#include "support/TemporaryProgramFolder.h"

#include "storage/ProgramFolder.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QTest>

namespace testing {

namespace {

// Windows removes no file marked read-only: a test that left one so is
// cleaned up as QDir::removeRecursively does it.
bool removeFile(const QString& path)
{
    if (QFile::remove(path))
        return true;
    const QFileDevice::Permissions permissions = QFile::permissions(path);
    // Only a file its owner may not write is tried again; after another kind of failure the
    // permissions stay as they were.
    return !(permissions & QFileDevice::WriteUser) && QFile::setPermissions(path, permissions | QFileDevice::WriteUser)
           && QFile::remove(path);
}

} // namespace

TemporaryProgramFolder::TemporaryProgramFolder()
{
    if (!dir_.isValid())
        QTest::qFail("cannot make a temporary program folder", __FILE__, __LINE__);
    storage::setProgramFolder(dir_.path());
}

void TemporaryProgramFolder::clear()
{
    const QDir dir(dir_.path());
    for (const QFileInfo& entry :
         dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        // isDir() is also true for a link to a folder, so links go to removeFile, which takes away
        // the link and not what the target holds.
        const bool removed = entry.isDir() && !entry.isSymLink() ? QDir(entry.filePath()).removeRecursively()
                                                                 : removeFile(entry.filePath());
        if (!removed)
            QTest::qFail(qPrintable(QStringLiteral("cannot empty the program folder: ") + entry.filePath()), __FILE__,
                         __LINE__);
    }
    // Named again in case a test has set another program folder since.
    storage::setProgramFolder(dir_.path());
}

QString emptyFolder(const QString& path)
{
    QDir(path).removeRecursively();
    if (!QDir().mkpath(path))
        QTest::qFail(qPrintable(QStringLiteral("cannot make the folder ") + path), __FILE__, __LINE__);
    return path;
}

void TemporaryProgramFolder::keepWhenAsked()
{
    if (!qEnvironmentVariableIsSet("LUMIVO_KEEP_TEST_OUTPUT"))
        return;
    dir_.setAutoRemove(false);
    qInfo() << "output in" << dir_.path();
}

} // namespace testing
