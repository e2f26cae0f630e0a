#include "storage/FolderLock.h"

#include "storage/ArchiveKinds.h"

#include "storage/AttachmentStore.h"
#include "storage/CardLayouts.h"
#include "storage/Restore.h"
#include "storage/WholeFile.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

namespace storage {
namespace {

QString withSeparator(QString path)
{
    path = QDir::fromNativeSeparators(path);
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

int removeMarkedIn(const QString& folder)
{
    int removed = 0;
    const QDir dir(folder);
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        // Only plain files carrying the marker: the program makes nothing else
        // under such a name.
        if (entry.isSymLink() || !entry.isFile() || !isMarkedTemporary(entry.fileName()))
            continue;
        if (QFile::remove(entry.filePath()))
            ++removed;
    }
    return removed;
}

} // namespace

FolderLock::FolderLock(const QString& folder)
    : folder_(withSeparator(folder)), lock_(std::make_unique<QLockFile>(folder_ + folderLockName))
{
    // A lock is stale only when the program that took it is no longer running,
    // never because it is old: the program may run for days.
    lock_->setStaleLockTime(0);
    if (lock_->tryLock(0))
        state_ = State::Held;
    else if (lock_->error() == QLockFile::LockFailedError)
        state_ = State::InUse;
    else
        state_ = State::Unavailable;
}

FolderLock::~FolderLock() = default; // QLockFile releases a held lock when destroyed

int removeLeftovers(const FolderLock& lock)
{
    if (!lock.held())
        return 0;
    int removed = 0;
    for (const QString& sub : {QString(), archiveIdentity(ArchiveKind::Dvd).photoFolder,
                               archiveIdentity(ArchiveKind::Actors).photoFolder, attachmentFolderName})
        removed += removeMarkedIn(lock.folder() + sub);
    return removed;
}

std::unique_ptr<FolderLock> claimFolder(const QString& folder)
{
    auto lock = std::make_unique<FolderLock>(folder);
    // A restore cut short is finished first, before anything else looks at the
    // folder: its staging folder and journal are no leftovers.
    if (lock->held())
        finishPendingRestore(lock->folder());
    removeLeftovers(*lock);
    return lock;
}

} // namespace storage
