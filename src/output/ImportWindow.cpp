/*
 * Takes a source file through the windows of an import and turns how they ended into one
 * ImportResult. A catalogue goes straight to the summary; a table is first previewed, and its
 * columns are chosen by the user unless the headers are the program's own. Both roads build a
 * request, run ImportSummaryWindow and meet in finish(). Unreadable files are told to the user
 * here, while Exists and WriteFailed go back without a message for the caller to word.
 */
#include "output/ImportWindow.h"

#include "exchange/CatalogueImport.h"
#include "exchange/ImportTexts.h"
#include "exchange/Importer.h"
#include "exchange/TableSource.h"
#include "output/ImportColumns.h"
#include "output/ImportReport.h"
#include "output/ImportSummary.h"
#include "storage/Catalogue.h"
#include "storage/Loans.h"
#include "storage/PhotoStore.h"
#include "ui/Messages.h"

#include <QDialog>
#include <QFileInfo>

#include <memory>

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
    // next() gives false both at the end of the file and on a fault, so fault() has to tell them
    // apart. No header and no fault means the file is empty.
    if (!table.next(preview.headers)) {
        fault = table.fault();
        if (!fault.isFault())
            fault.kind = exchange::SourceFault::Kind::Empty;
        return false;
    }
    QStringList cells;
    // The limit is tested first, so no row is read beyond those kept. rows and rowNumbers grow
    // together: the same index in both is the same row.
    while (preview.rows.size() < TablePreview::maxRows && table.next(cells)) {
        preview.rows.append(cells);
        preview.rowNumbers.append(table.rowNumber());
    }
    // The loop also stops at the limit or the end of the file, and neither is a failure: a header
    // with no rows below it still passes.
    fault = table.fault();
    return !fault.isFault();
}

// Gives the place in target.fields, not the field's own value, because the mapping is asked by
// that place; -1 when the target does not list its required field.
int requiredField(const exchange::ImportTarget& target)
{
    for (int f = 0; f < int(target.fields.size()); ++f)
        if (target.fields.at(f).field == target.requiredField)
            return f;
    return -1;
}

// Tells the fault before returning, so the result carries no words of its own.
ImportResult unreadable(QWidget* owner, const exchange::SourceFault& fault, const QString& fileName)
{
    ui::Messages::warning(owner, exchange::faultText(fault, fileName));
    return {ImportResult::Kind::Unreadable, {}, {}};
}

// What an earlier collection of this name left: its loans, its photos.
QStringList leftoversOf(const QString& collectionPath, const QString& collectionName)
{
    return storage::companionPaths(collectionPath)
           + storage::photoFilesOf(storage::PhotoNaming::dvdCollection(collectionName));
}

// The import's end, whichever the source: the outcome told, the report shown.
ImportResult finish(QWidget* owner, const exchange::ImportOutcome& outcome, const QString& fileName,
                    const QString& collectionPath, const QString& collectionName, const QString& faultWords,
                    const QStringList& report)
{
    // faultWords and report come ready made from the caller, since tables and catalogues word them
    // differently; each is used in one case only.
    switch (outcome.result) {
    case Result::Cancelled:
        // A default ImportResult is of kind Cancelled.
        return {};
    case Result::SourceFault:
        ui::Messages::warning(owner, faultWords);
        return {ImportResult::Kind::Unreadable, {}, {}};
    case Result::Exists:
        return {ImportResult::Kind::Exists, {}, {}};
    case Result::WriteFailed:
        return {ImportResult::Kind::WriteFailed, {}, outcome.error};
    case Result::Done:
        break;
    }
    // Reached only by Done. The path is returned after the report window has been closed.
    ui::Messages::information(owner, exchange::importedText(outcome.counts.cards, collectionName));
    ImportReportWindow window(report, fileName, collectionName, owner);
    window.runModal();
    return {ImportResult::Kind::Done, collectionPath, {}};
}

// Plans and imports a catalogue through the same summary window as a table, with its check box in
// place of a columns window.
ImportResult importCatalogue(QWidget* owner, const exchange::ImportTarget& target, const QString& source,
                             const QString& collectionPath, const QString& collectionName)
{
    const QString fileName = QFileInfo(source).fileName();
    // A file that is no catalogue of films is told before the summary's pass.
    if (const exchange::OpenedCatalogue opened = exchange::openCatalogue(source); !opened.source) {
        ui::Messages::warning(owner, exchange::catalogueFaultText(opened.fault, fileName));
        return {ImportResult::Kind::Unreadable, {}, {}};
    }
    // Shared because three functions below work on this one request. Copying passes into the
    // window copies the pointers, not the request, so the choice set through chooseOthersToNotes
    // reaches both the import and the report.
    auto request = std::make_shared<exchange::CatalogueRequest>();
    request->source = source;
    request->target = collectionPath;
    request->leftovers = leftoversOf(collectionPath, collectionName);
    request->photos = storage::PhotoNaming::dvdCollection(collectionName);
    request->loans = storage::loansPath(collectionPath);

    ImportPasses passes;
    passes.source = source;
    // Holding target by reference is enough: the window is modal and gone before this function
    // returns.
    passes.plan = [&target, request](const exchange::PassProgress& progress) {
        return exchange::planCatalogue(*request, target, progress);
    };
    passes.import = [&target, request](const exchange::PassProgress& progress) {
        return exchange::importCatalogue(*request, target, progress);
    };
    passes.lines = [&target](const exchange::ImportCounts& counts, bool othersToNotes) {
        return exchange::catalogueSummaryLines(counts, target, othersToNotes);
    };
    passes.chooseOthersToNotes = [request](bool othersToNotes) { request->othersToNotes = othersToNotes; };
    ImportSummaryWindow summary(passes, collectionName, owner);
    summary.runModal();
    // Refers into summary, which therefore has to live until finish() has returned.
    const exchange::ImportOutcome& outcome = summary.outcome();
    // The report is worded with the choice as it stood when Importa was pressed, since the window
    // hands it over just before the import.
    return finish(owner, outcome, fileName, collectionPath, collectionName,
                  exchange::catalogueFaultText(outcome.fault, fileName),
                  exchange::catalogueReportLines(outcome.counts, target, request->othersToNotes));
}

} // namespace

ImportResult importCollection(QWidget* owner, const exchange::ImportTarget& target, const QString& source,
                              const QString& collectionPath, const QString& collectionName)
{
    // Decided before the preview, so a catalogue is never opened as a table here.
    if (exchange::isCatalogue(source))
        return importCatalogue(owner, target, source, collectionPath, collectionName);
    const QString fileName = QFileInfo(source).fileName();

    TablePreview preview;
    exchange::SourceFault fault;
    if (!readPreview(source, preview, fault))
        return unreadable(owner, fault, fileName);

    // The program's own export needs no choosing: each header is a field's.
    exchange::ColumnMapping mapping = exchange::proposeMapping(preview.headers, target);
    // Both are needed: known headers without a column for the required field still lead to the
    // columns window.
    const bool ownExport =
        exchange::isOwnExport(preview.headers, target) && mapping.columnOf(requiredField(target)) >= 0;
    if (!ownExport) {
        ImportColumnsWindow columns(target, preview, fileName, owner);
        if (columns.runModal() != QDialog::Accepted)
            return {};
        // Replaces the proposed mapping with the user's. From here on the summary, the import and
        // the report use this same one.
        mapping = columns.mapping();
    }

    // Carries the path and not the table opened for the preview: that one ended with readPreview,
    // and the passes start again from the file.
    exchange::ImportRequest request;
    request.source = source;
    request.target = collectionPath;
    request.leftovers = leftoversOf(collectionPath, collectionName);
    ImportSummaryWindow summary(target, mapping, request, collectionName, owner);
    summary.runModal();
    const exchange::ImportOutcome& outcome = summary.outcome();
    return finish(owner, outcome, fileName, collectionPath, collectionName,
                  exchange::faultText(outcome.fault, fileName), exchange::reportLines(outcome.counts, target, mapping));
}

} // namespace output
