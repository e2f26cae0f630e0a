#include "support/Unprivileged.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#ifndef Q_OS_WIN
#include <optional>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace testsupport {

namespace {

const auto everything = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                        | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

// Opens a folder and everything in it to everyone (links stay as they are).
void openTree(const QString& folder)
{
    QFile::setPermissions(folder, everything);
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!it.fileInfo().isSymLink())
            QFile::setPermissions(path, it.fileInfo().isDir() ? everything : everything & ~QFileDevice::ExeOther);
    }
}

} // namespace

#ifdef Q_OS_WIN

namespace {

// Whether a file marked read-only may still be opened for writing: so under
// Wine run as root, which maps the attribute onto permission bits that root
// ignores. Windows itself refuses even an administrator.
bool readOnlyFilesAreWritten()
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return true;
    const QString path = dir.filePath(QStringLiteral("sola-lettura.txt"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return true;
    file.close();
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadUser | QFileDevice::ReadGroup
                                    | QFileDevice::ReadOther);
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Append);
    file.close();
    QFile::setPermissions(path, everything);
    return written;
}

} // namespace

QString whyNoUnprivilegedUser()
{
    static const bool ignored = readOnlyFilesAreWritten();
    if (!ignored)
        return {};
    return QStringLiteral("Wine run as an administrator ignores the read-only attribute: "
                          "run the suite as an ordinary user");
}

QString runUnprivileged(const std::function<QString()>& body) { return body(); }

void openToEveryone(const QString& folder) { openTree(folder); }

// The suite's user is the only one there is.
bool giveToUnprivilegedUser(const QString& path) { return QFileInfo::exists(path); }

QString whyNoReadOnlyFolders()
{
    return QStringLiteral("Windows ignores the read-only attribute of a folder: "
                          "there is no folder that may not be written");
}

#else

namespace {

// The user a root test drops to, or nullopt when there is none. A test that is
// not run as root keeps its own user.
std::optional<uid_t> unprivilegedUser()
{
    if (geteuid() != 0)
        return geteuid();
    if (const passwd* nobody = getpwnam("nobody"))
        return nobody->pw_uid;
    return std::nullopt;
}

bool dropPrivileges()
{
    if (geteuid() != 0)
        return true;
    const passwd* nobody = getpwnam("nobody");
    if (!nobody)
        return false;
    const gid_t group = nobody->pw_gid;
    // The order matters: groups go first and the user last, because changing groups needs the root
    // rights that setresuid gives up. Setting the real, effective and saved ids together leaves no
    // way back to root.
    return setgroups(0, nullptr) == 0 && setresgid(group, group, group) == 0
           && setresuid(nobody->pw_uid, nobody->pw_uid, nobody->pw_uid) == 0 && geteuid() != 0;
}

void writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        // write may take fewer bytes than offered, so the next round goes on from done.
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0)
            return;
        done += n;
    }
}

} // namespace

QString whyNoUnprivilegedUser()
{
    if (unprivilegedUser())
        return {};
    return QStringLiteral("running as root and no user \"nobody\" exists to drop to: "
                          "file permissions cannot be tried here");
}

QString runUnprivileged(const std::function<QString()>& body)
{
    int fds[2];
    if (pipe(fds) != 0)
        return QStringLiteral("cannot make a pipe for the unprivileged child");
    const pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return QStringLiteral("cannot fork the unprivileged child");
    }
    if (child == 0) {
        close(fds[0]);
        QByteArray report;
        if (!dropPrivileges())
            report = "the child could not drop to an unprivileged user";
        else
            report = body().toUtf8();
        // "ok" marks a body that ran to its end; anything else is its report.
        writeAll(fds[1], report.isEmpty() ? QByteArrayLiteral("ok") : report);
        close(fds[1]);
        _exit(0); // nothing of the parent's state is torn down twice
    }
    // The parent's copy of the write end must be closed, or the read loop would never see the end
    // of the pipe.
    close(fds[1]);
    QByteArray report;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        report.append(buffer, n);
    }
    close(fds[0]);
    int status = 0;
    // Waiting comes after draining the pipe: a child with a report larger than the pipe holds
    // would block in write while the parent waited for its exit.
    waitpid(child, &status, 0);
    if (report == "ok")
        return {};
    // This is the raw waitpid status, not the exit code: on Linux an exit code of 1 shows as 256.
    if (report.isEmpty())
        return QStringLiteral("the unprivileged child ended without a report (status %1)").arg(status);
    return QString::fromUtf8(report);
}

void openToEveryone(const QString& folder)
{
    openTree(folder);
    // The folders above need only be passable; their other bits (the sticky
    // bit of /tmp among them) stay as they are.
    QDir up(folder);
    while (up.cdUp() && !up.isRoot()) {
        const QByteArray path = QFile::encodeName(up.absolutePath());
        struct stat info {};
        if (::stat(path.constData(), &info) == 0 && !(info.st_mode & S_IXOTH))
            ::chmod(path.constData(), (info.st_mode & 07777) | S_IXOTH);
    }
}

bool giveToUnprivilegedUser(const QString& path)
{
    const std::optional<uid_t> user = unprivilegedUser();
    if (!user)
        return true; // nobody to give it to: the unprivileged piece is skipped
    return ::chown(QFile::encodeName(path).constData(), *user, gid_t(-1)) == 0;
}

QString whyNoReadOnlyFolders() { return {}; }

#endif

} // namespace testsupport
