/*
 * Takes the folder's lock on construction and turns the outcome into a state that stays fixed from
 * then on. The holder writes a few lines about itself into the lock file, and a program that finds
 * the lock busy reads the computer name back from them. Removal of leftover temporaries takes the
 * lock object as its argument and relies on that state.
 */
#include "storage/FolderLock.h"
#include "storage/Paths.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>

namespace storage {
namespace {

int removeMarkedIn(const QString& folder)
{
    int removed = 0;
    const QDir dir(folder);
    // The listing is complete before the first removal, so deleting files does not disturb the
    // loop.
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

FolderLock::FolderLock(const QString& folder) : folder_(withSeparator(folder))
{
    const QString path = folder_ + folderLockName;
    switch (lock_.take(path)) {
    case ProcessLock::Outcome::Held:
        state_ = State::Held;
        // Words for a second program's message; a folder that may only be read
        // keeps the lock without them.
        lock_.setContent(lockOwnerContent());
        break;
    case ProcessLock::Outcome::Busy: {
        state_ = State::InUse;
        // The state is already InUse, so a file that cannot be opened or names no computer only
        // leaves the name empty. The read is capped because the content may be foreign.
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            otherComputer_ = lockOwnerComputer(file.read(4096));
        const QString here = QSysInfo::machineHostName();
        if (otherComputer_.compare(here, Qt::CaseInsensitive) == 0)
            otherComputer_.clear();
        break;
    }
    case ProcessLock::Outcome::Refused:
        state_ = State::Unavailable;
        break;
    }
}

FolderLock::~FolderLock() = default; // the process lock is let go with the file

QByteArray lockOwnerContent()
{
    return QByteArrayLiteral("Lumivo\ncomputer=") + QSysInfo::machineHostName().toUtf8()
           + QByteArrayLiteral("\nprocesso=") + QByteArray::number(QCoreApplication::applicationPid())
           + QByteArrayLiteral("\ndal=") + QDateTime::currentDateTime().toString(Qt::ISODate).toUtf8() + '\n';
}

QString lockOwnerComputer(const QByteArray& content)
{
    static const QByteArray key = QByteArrayLiteral("computer=");
    for (const QByteArray& line : content.split('\n')) {
        // The first matching line wins: "computer=STUDIO" followed by a carriage return gives
        // "STUDIO". The key must stay the same as the label lockOwnerContent writes.
        if (line.startsWith(key))
            return QString::fromUtf8(line.mid(key.size())).trimmed().left(255);
    }
    return {};
}

int removeLeftovers(const FolderLock& lock)
{
    if (!lock.held())
        return 0;
    int removed = 0;
    // Each place is appended directly to the folder, which already ends in a separator.
    for (const QString& sub : temporaryPlaces())
        removed += removeMarkedIn(lock.folder() + sub);
    return removed;
}

} // namespace storage
