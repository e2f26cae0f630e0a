#include "storage/WholeFile.h"
#include "storage/PrivateFiles.h"

#include <QFileInfo>
#include <QRandomGenerator>

namespace storage {
namespace {

QString randomTemporaryName()
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString name = temporaryNameTemplate();
    const qsizetype first = name.indexOf(QLatin1String("XXXXXX"));
    for (qsizetype i = first; i < first + 6; ++i)
        name[i] = QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))]);
    return name;
}

// A link is followed to the file it names, as QSaveFile does, so that the link
// stays a link and the file it points to gets the new content.
QString resolvedTarget(const QString& path)
{
    QFileInfo info(path);
    for (int depth = 0; depth < 128 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.isSymLink() ? path : info.filePath();
}

} // namespace

bool openTemporaryFile(QFile& file, const QString& folder, QFileDevice::Permissions permissions)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        file.setFileName(folder + randomTemporaryName());
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, permissions))
            return true;
        const QFileInfo taken(file.fileName());
        if (!taken.exists() && !taken.isSymLink())
            return false; // not a clash of names: the folder refuses new files
    }
    return false;
}

WholeFile::WholeFile(const QString& target, Links links) : target_(target), links_(links) {}

WholeFile::~WholeFile() { discard(); }

bool WholeFile::open(OpenMode mode)
{
    if (isOpen() || pending_ || (mode & ReadOnly) || !(mode & WriteOnly))
        return false;
    if (links_ == Links::Follow)
        target_ = resolvedTarget(target_);
    // A link that is to be replaced counts as no file: its own name is taken
    // over, and nothing is learnt from what it names.
    const QFileInfo found(target_);
    const bool link = found.isSymLink();
    const QFileInfo existing = link ? QFileInfo() : found;
    if (!link && (existing.isDir() || (existing.exists() && !existing.isWritable())))
        return false;

    if (!openTemporaryFile(*this, found.absolutePath() + QLatin1Char('/'), newFilePermissions()))
        return false;
    pending_ = true;
    writeFailed_ = false;
    unsent_ = 0;
    if (mode & Text)
        setTextModeEnabled(true);
    if (!link && existing.exists() && !setPermissions(existing.permissions())) {
        discard();
        return false;
    }
    return true;
}

bool WholeFile::commit()
{
    if (!pending_ || !isOpen())
        return false;
    if (writeFailed_) {
        discard();
        return false;
    }
    // Every byte must be on the disc before the old file is given up: a failed
    // flush or sync (a full disc, a file-size limit, an I/O error) keeps it.
    if (!syncToDisc(*this)) {
        discard();
        return false;
    }
    QFile::close();
    if (error() != NoError) {
        discard();
        return false;
    }
    if (replaceByRename(fileName(), target_) != Replaced::Done) {
        discard();
        return false;
    }
    pending_ = false;
    return true;
}

qint64 WholeFile::writeData(const char* data, qint64 size)
{
    const qint64 written = QFile::writeData(data, size);
    if (written != size)
        writeFailed_ = true;
    // The disc starts on a large file while the rest of it is still being
    // made, so that the sync at commit waits only for the last stretch.
    constexpr qint64 startEvery = 8 << 20;
    if (written > 0 && (unsent_ += written) >= startEvery) {
        startWritingOut(*this);
        unsent_ = 0;
    }
    return written;
}

void WholeFile::cancelWriting() { discard(); }

void WholeFile::discard()
{
    if (isOpen())
        QFile::close();
    if (pending_) {
        QFile::remove(fileName());
        pending_ = false;
    }
}

} // namespace storage
