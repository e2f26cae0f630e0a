#include "exchange/Importer.h"

#include "exchange/TableSource.h"
#include "storage/FileSystem.h"
#include "storage/PrivateFiles.h"
#include "storage/RecordLayout.h"
#include "storage/WholeFile.h"

#include <QFile>
#include <QFileInfo>

namespace exchange {
namespace {

// Records go out a megabyte at a time, and the disc is asked to start on them
// every few megabytes, so that the closing sync waits for little.
constexpr qint64 recordsPerWrite = 256;
constexpr qint64 bytesPerStart = qint64(8) << 20;

bool exists(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

ImportOutcome importTable(const ImportRequest& request, const ImportTarget& target, const ColumnMapping& mapping,
                          const PassProgress& progress)
{
    ImportOutcome outcome;
    OpenedTable opened = openTable(request.source);
    if (!opened.source) {
        outcome.result = ImportOutcome::Result::SourceFault;
        outcome.fault = opened.fault;
        return outcome;
    }
    TableSource& source = *opened.source;
    QStringList cells;
    if (!source.next(cells)) {
        outcome.result = ImportOutcome::Result::SourceFault;
        outcome.fault = source.fault();
        if (!outcome.fault.isFault())
            outcome.fault.kind = SourceFault::Kind::Empty;
        return outcome;
    }
    if (exists(request.target)) {
        outcome.result = ImportOutcome::Result::Exists;
        return outcome;
    }

    const QString folder = QFileInfo(request.target).absolutePath() + QLatin1Char('/');
    QFile file;
    if (!storage::openTemporaryFile(file, folder, storage::newFilePermissions())) {
        outcome.error = file.errorString();
        return outcome;
    }
    // Whatever ends the import before the rename takes the temporary file with it.
    const auto fail = [&](ImportOutcome::Result result) {
        if (outcome.error.isEmpty() && result == ImportOutcome::Result::WriteFailed)
            outcome.error = file.errorString();
        file.close();
        file.remove();
        outcome.result = result;
        return outcome;
    };

    RowConverter converter(target, mapping);
    const qint64 size = target.layout->recordSize();
    QByteArray buffer(size * recordsPerWrite, Qt::Uninitialized);
    qint64 used = 0;
    qint64 unsent = 0;
    qint64 rows = 0;
    const auto writeOut = [&]() {
        if (used == 0)
            return true;
        if (file.write(buffer.constData(), used) != used)
            return false;
        unsent += used;
        used = 0;
        if (unsent >= bytesPerStart) {
            storage::startWritingOut(file);
            unsent = 0;
        }
        return true;
    };
    while (source.next(cells)) {
        if (converter.convert(cells, source.rowNumber(), buffer.data() + used))
            used += size;
        if (used == buffer.size() && !writeOut())
            return fail(ImportOutcome::Result::WriteFailed);
        if (progress.report && ++rows % 512 == 0 && !progress.report(source.position(), source.size())) {
            outcome.counts = converter.counts();
            return fail(ImportOutcome::Result::Cancelled);
        }
    }
    outcome.counts = converter.counts();
    if (source.fault().isFault()) {
        outcome.fault = source.fault();
        return fail(ImportOutcome::Result::SourceFault);
    }
    if (!writeOut() || !storage::syncToDisc(file))
        return fail(ImportOutcome::Result::WriteFailed);
    file.close();

    // What an earlier archive of this name left goes just before the new one
    // takes the name, so that the new cards never take it up.
    for (const QString& leftover : request.leftovers) {
        QFile old(leftover);
        if (exists(leftover) && !old.remove() && exists(leftover)) {
            outcome.error = old.errorString();
            return fail(ImportOutcome::Result::WriteFailed);
        }
    }
    switch (storage::renameWithoutReplacing(file.fileName(), request.target)) {
    case storage::Renamed::Done:
        break;
    case storage::Renamed::Taken:
        return fail(ImportOutcome::Result::Exists);
    case storage::Renamed::Failed:
        return fail(ImportOutcome::Result::WriteFailed);
    }
    // The new name is kept through a power cut; should the folder's sync fail,
    // the collection is there all the same, and a later save syncs it again.
    storage::syncFolder(folder);
    outcome.result = ImportOutcome::Result::Done;
    return outcome;
}

} // namespace exchange
