/*
 * Converts a table row by row into a temporary archive in the target's folder, which gets the
 * target's name as the last step, so a failed or cancelled pass leaves no half-written collection
 * there. The header row is read first, and the source's fault is checked before the file is
 * finished.
 */
#include "exchange/Importer.h"

#include "exchange/NewFiles.h"
#include "exchange/TableSource.h"
#include "storage/RecordLayout.h"

#include <QFile>
#include <QFileInfo>

namespace exchange {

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
    // This read takes the header row, so the loop below starts at the data. Failing without a
    // fault means there is not even a header.
    if (!source.next(cells)) {
        outcome.result = ImportOutcome::Result::SourceFault;
        outcome.fault = source.fault();
        if (!outcome.fault.isFault())
            outcome.fault.kind = SourceFault::Kind::Empty;
        return outcome;
    }
    if (existsOrLinks(request.target)) {
        outcome.result = ImportOutcome::Result::Exists;
        return outcome;
    }

    NewArchiveFile file(target.layout->recordSize());
    if (!file.open(QFileInfo(request.target).absolutePath() + QLatin1Char('/'))) {
        outcome.error = file.error();
        return outcome;
    }
    // Whatever ends the import before the rename takes the temporary file with it.
    const auto fail = [&](ImportOutcome::Result result) {
        // The file's error is copied before discard(), and one already set is kept.
        if (outcome.error.isEmpty() && result == ImportOutcome::Result::WriteFailed)
            outcome.error = file.error();
        file.discard();
        outcome.result = result;
        return outcome;
    };

    RowConverter converter(target, mapping);
    qint64 rows = 0;
    while (source.next(cells)) {
        if (converter.convert(cells, source.rowNumber(), file.next()) && !file.add())
            return fail(ImportOutcome::Result::WriteFailed);
        // Reports come at rows 512, 1024 and so on; a shorter table ends without one.
        if (progress.report && ++rows % 512 == 0 && !progress.report(source.position(), source.size())) {
            outcome.counts = converter.counts();
            return fail(ImportOutcome::Result::Cancelled);
        }
    }
    outcome.counts = converter.counts();
    // next() also returns false on a fault; without this test a table cut short would be placed as
    // if whole.
    if (source.fault().isFault()) {
        outcome.fault = source.fault();
        return fail(ImportOutcome::Result::SourceFault);
    }
    if (!file.finish())
        return fail(ImportOutcome::Result::WriteFailed);

    switch (placeFiles(request.leftovers, {{file.path(), request.target}}, outcome.error)) {
    case Placed::Done:
        outcome.result = ImportOutcome::Result::Done;
        break;
    // The target may have appeared while the rows were read, after the first test found the name
    // free.
    case Placed::Taken:
        outcome.result = ImportOutcome::Result::Exists;
        break;
    case Placed::Failed:
        outcome.result = ImportOutcome::Result::WriteFailed;
        break;
    }
    return outcome;
}

} // namespace exchange
