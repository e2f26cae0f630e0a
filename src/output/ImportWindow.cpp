#include "output/ImportWindow.h"

#include "exchange/ImportTexts.h"
#include "exchange/Importer.h"
#include "exchange/TableSource.h"
#include "output/ImportColumns.h"
#include "output/ImportReport.h"
#include "output/ImportSummary.h"
#include "storage/Catalogue.h"
#include "ui/Messages.h"

#include <QDialog>
#include <QFileInfo>

namespace output {
namespace {

using Result = exchange::ImportOutcome::Result;

// The header and the first rows, read from the file; a fault on the way is
// told at once, before any choice is asked for.
bool readPreview(const QString& source, TablePreview& preview, exchange::SourceFault& fault)
{
    exchange::OpenedTable opened = exchange::openTable(source);
    if (!opened.source) {
        fault = opened.fault;
        return false;
    }
    exchange::TableSource& table = *opened.source;
    if (!table.next(preview.headers)) {
        fault = table.fault();
        if (!fault.isFault())
            fault.kind = exchange::SourceFault::Kind::Empty;
        return false;
    }
    QStringList cells;
    while (preview.rows.size() < TablePreview::maxRows && table.next(cells)) {
        preview.rows.append(cells);
        preview.rowNumbers.append(table.rowNumber());
    }
    fault = table.fault();
    return !fault.isFault();
}

int requiredField(const exchange::ImportTarget& target)
{
    for (int f = 0; f < int(target.fields.size()); ++f)
        if (target.fields.at(f).field == target.requiredField)
            return f;
    return -1;
}

ImportResult unreadable(QWidget* owner, const exchange::SourceFault& fault, const QString& fileName)
{
    ui::Messages::warning(owner, exchange::faultText(fault, fileName));
    return {ImportResult::Kind::Unreadable, {}, {}};
}

} // namespace

ImportResult importCollection(QWidget* owner, const exchange::ImportTarget& target, const QString& source,
                              const QString& collectionPath, const QString& collectionName)
{
    const QString fileName = QFileInfo(source).fileName();

    TablePreview preview;
    exchange::SourceFault fault;
    if (!readPreview(source, preview, fault))
        return unreadable(owner, fault, fileName);

    // The program's own export needs no choosing: each header is a field's.
    exchange::ColumnMapping mapping = exchange::proposeMapping(preview.headers, target);
    const bool ownExport =
        exchange::isOwnExport(preview.headers, target) && mapping.columnOf(requiredField(target)) >= 0;
    if (!ownExport) {
        ImportColumnsWindow columns(target, preview, fileName, owner);
        if (columns.runModal() != QDialog::Accepted)
            return {};
        mapping = columns.mapping();
    }

    exchange::ImportRequest request;
    request.source = source;
    request.target = collectionPath;
    request.leftovers = storage::companionPaths(collectionPath);
    ImportSummaryWindow summary(target, mapping, request, collectionName, owner);
    summary.runModal();
    const exchange::ImportOutcome outcome = summary.outcome();

    switch (outcome.result) {
    case Result::Cancelled:
        return {};
    case Result::SourceFault:
        return unreadable(owner, outcome.fault, fileName);
    case Result::Exists:
        return {ImportResult::Kind::Exists, {}, {}};
    case Result::WriteFailed:
        return {ImportResult::Kind::WriteFailed, {}, outcome.error};
    case Result::Done:
        break;
    }

    ui::Messages::information(owner, exchange::importedText(outcome.counts.cards, collectionName));
    ImportReportWindow report(exchange::reportLines(outcome.counts, target, mapping), fileName, collectionName, owner);
    report.runModal();
    return {ImportResult::Kind::Done, collectionPath, {}};
}

} // namespace output
