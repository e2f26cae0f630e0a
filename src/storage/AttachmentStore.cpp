#include "storage/AttachmentStore.h"

#include "storage/ProgramFolder.h"
#include "storage/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>

namespace storage {
namespace {

const qint64 chunkSize = qint64(1) << 20;

std::filesystem::path fsPath(const QString& path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

// Puts the finished copy in the place of target in one step. The name itself
// is replaced: should target be a link, what it points to is never written.
bool replaceWith(const QString& finished, const QString& target)
{
    std::error_code error;
    std::filesystem::rename(fsPath(finished), fsPath(target), error);
    return !error;
}

bool ensureFolder(const QString& folder)
{
    if (QFileInfo(folder).isDir())
        return true;
    return QDir().mkpath(folder) && QFileInfo(folder).isDir();
}

} // namespace

QString attachmentFolderPath() { return programPath(attachmentFolderName) + QLatin1Char('/'); }

AttachmentName classifyAttachmentName(const QString& name)
{
    if (isBlank(name))
        return AttachmentName::Empty;
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return AttachmentName::NotPlain;
    for (const QChar c : name) {
        // A separator of either system, a drive colon, or a control character
        // (which no chooser gives and trimming would not keep).
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 32
            || c.unicode() == 127)
            return AttachmentName::NotPlain;
    }
    if (trimmed(name) != name)
        return AttachmentName::NotPlain;
    if (name.size() > attachmentNameCapacity)
        return AttachmentName::TooLong;
    if (fromCodePage(toCodePage(name)) != name)
        return AttachmentName::OutsideCodePage;
    return AttachmentName::Plain;
}

std::optional<QString> attachmentPath(const QString& name)
{
    const QString plain = trimmed(name);
    if (classifyAttachmentName(plain) != AttachmentName::Plain)
        return std::nullopt;
    return attachmentFolderPath() + plain;
}

bool attachmentExists(const QString& name)
{
    const std::optional<QString> path = attachmentPath(name);
    if (!path)
        return false;
    const QFileInfo info(*path);
    return info.exists() || info.isSymLink();
}

bool isAttachment(const QString& source, const QString& name)
{
    const std::optional<QString> path = attachmentPath(name);
    if (!path)
        return false;
    const QFileInfo chosen(source);
    const QFileInfo held(*path);
    if (!chosen.exists() || !held.exists())
        return false;
    // The same folder, reached by whatever path, and the same name in it.
    const QString chosenFolder = QFileInfo(chosen.absolutePath()).canonicalFilePath();
    const QString heldFolder = QFileInfo(attachmentFolderPath()).canonicalFilePath();
    return !chosenFolder.isEmpty() && chosenFolder == heldFolder && chosen.fileName() == held.fileName();
}

CopyResult copyIntoAttachments(const QString& source, const QString& name, const CopyProgress& progress)
{
    const std::optional<QString> target = attachmentPath(name);
    if (!target)
        return CopyResult::InvalidName;
    if (isAttachment(source, name))
        return CopyResult::SameFile;

    QFile in(source);
    if (!QFileInfo(source).isFile() || !in.open(QIODevice::ReadOnly))
        return CopyResult::SourceUnreadable;
    if (!ensureFolder(attachmentFolderPath()))
        return CopyResult::FolderUnavailable;

    QTemporaryFile out(attachmentFolderPath() + temporaryNameTemplate());
    if (!out.open())
        return CopyResult::WriteFailed;
    out.setPermissions(QFileInfo(source).permissions() | QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    const qint64 total = in.size();
    qint64 done = 0;
    QByteArray buffer;
    for (;;) {
        buffer = in.read(chunkSize);
        if (buffer.isEmpty()) {
            if (in.error() != QFileDevice::NoError)
                return CopyResult::SourceUnreadable;
            break;
        }
        if (out.write(buffer) != buffer.size())
            return CopyResult::WriteFailed;
        done += buffer.size();
        if (progress && !progress(done, total))
            return CopyResult::Cancelled;
    }
    if (!out.flush())
        return CopyResult::WriteFailed;
    out.close();
    if (out.error() != QFileDevice::NoError)
        return CopyResult::WriteFailed;
    if (!replaceWith(out.fileName(), *target))
        return CopyResult::WriteFailed;
    out.setAutoRemove(false);
    return CopyResult::Copied;
}

} // namespace storage
