#include "exchange/NewFiles.h"

#include "storage/FileSystem.h"
#include "storage/PrivateFiles.h"
#include "storage/WholeFile.h"

#include <QFileInfo>
#include <QSet>

namespace exchange {
namespace {

// Records go out a megabyte at a time, and the disc is asked to start on them
// every few megabytes, so that the closing sync waits for little.
constexpr qint64 bytesPerWrite = qint64(1) << 20;
constexpr qint64 bytesPerStart = qint64(8) << 20;

} // namespace

bool existsOrLinks(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

NewArchiveFile::NewArchiveFile(qint64 recordSize)
    : recordSize_(recordSize), buffer_(std::max<qint64>(1, bytesPerWrite / recordSize) * recordSize, Qt::Uninitialized)
{
}

NewArchiveFile::~NewArchiveFile()
{
    if (!kept_)
        discard();
}

bool NewArchiveFile::open(const QString& folder)
{
    return storage::openTemporaryFile(file_, folder, storage::newFilePermissions());
}

bool NewArchiveFile::writeOut()
{
    if (used_ == 0)
        return true;
    if (file_.write(buffer_.constData(), used_) != used_)
        return false;
    unsent_ += used_;
    used_ = 0;
    if (unsent_ >= bytesPerStart) {
        storage::startWritingOut(file_);
        unsent_ = 0;
    }
    return true;
}

bool NewArchiveFile::add()
{
    used_ += recordSize_;
    return used_ < buffer_.size() || writeOut();
}

bool NewArchiveFile::finish()
{
    if (!writeOut() || !storage::syncToDisc(file_))
        return false;
    file_.close();
    kept_ = true;
    return true;
}

void NewArchiveFile::discard()
{
    if (file_.fileName().isEmpty())
        return;
    file_.close();
    file_.remove();
}

Placed placeFiles(const QStringList& leftovers, const QList<Placement>& placements, QString& error)
{
    const auto dropTemporaries = [&placements](qsizetype from) {
        for (qsizetype i = from; i < placements.size(); ++i)
            QFile::remove(placements.at(i).from);
    };
    // What an earlier archive of this name left goes just before the new
    // files take their names, so that the new cards never take it up.
    for (const QString& leftover : leftovers) {
        QFile old(leftover);
        if (existsOrLinks(leftover) && !old.remove() && existsOrLinks(leftover)) {
            error = old.errorString();
            dropTemporaries(0);
            return Placed::Failed;
        }
    }
    QSet<QString> folders;
    for (qsizetype i = 0; i < placements.size(); ++i) {
        const Placement& placement = placements.at(i);
        switch (storage::renameWithoutReplacing(placement.from, placement.to)) {
        case storage::Renamed::Done:
            folders.insert(QFileInfo(placement.to).absolutePath() + QLatin1Char('/'));
            continue;
        case storage::Renamed::Taken:
            dropTemporaries(i);
            return Placed::Taken;
        case storage::Renamed::Failed:
            error = QFile(placement.from).errorString();
            dropTemporaries(i);
            return Placed::Failed;
        }
    }
    // The new names are kept through a power cut; should a folder's sync fail,
    // the files are there all the same, and a later save syncs it again.
    for (const QString& folder : std::as_const(folders))
        storage::syncFolder(folder);
    return Placed::Done;
}

} // namespace exchange
