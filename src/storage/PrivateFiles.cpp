#include "storage/PrivateFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace storage {

#ifdef Q_OS_WIN

QFileDevice::Permissions newFilePermissions()
{
    // The toolkit's own default: Windows maps modes onto access lists, and the
    // user's profile folders are private already.
    return QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser
           | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
}

bool makePrivateFolder(const QString& path) { return QDir().mkpath(path) && QFileInfo(path).isDir(); }

#else

QFileDevice::Permissions newFilePermissions()
{
    return QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
}

bool makePrivateFolder(const QString& path)
{
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    QStringList missing;
    QString at = clean;
    while (!QFileInfo(at).exists() && !QFileInfo(at).isSymLink()) {
        missing.prepend(at);
        const QString up = QFileInfo(at).path();
        if (up == at)
            break;
        at = up;
    }
    const QFileDevice::Permissions own = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                         | QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
    for (const QString& folder : std::as_const(missing)) {
        // Made by someone else meanwhile is as good as made here.
        if (!QDir().mkdir(folder, own) && !QFileInfo(folder).isDir())
            return false;
    }
    return QFileInfo(clean).isDir();
}

#endif

} // namespace storage
