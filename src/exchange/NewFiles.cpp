#include "exchange/NewFiles.h"

#include "storage/FileSystem.h"
#include "storage/PlacementJournal.h"
#include "storage/PrivateFiles.h"
#include "storage/WholeFile.h"

#include <QFileInfo>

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
    QList<storage::Move> moves;
    for (const Placement& placement : placements)
        moves.append({placement.from, placement.to});
    // The journal lies in the folder of the archive, which takes its name
    // last; the photos lie in a folder below it.
    const QString folder = QFileInfo(placements.back().to).absolutePath() + QLatin1Char('/');
    switch (storage::carryOutPlan(folder, leftovers, moves, error)) {
    case storage::PlanResult::Done:
        return Placed::Done;
    case storage::PlanResult::Taken:
        return Placed::Taken;
    case storage::PlanResult::Failed:
    case storage::PlanResult::Unfinished:
        break;
    }
    return Placed::Failed;
}

} // namespace exchange
