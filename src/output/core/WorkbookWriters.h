#pragma once
// The other two files of an export, beside the HTML page of SpreadsheetWriter:
//
//  - an Excel workbook (.xlsx): one sheet named after the archive, every data
//    cell a text cell (nothing is taken for a date, a number or a formula),
//    the header row bold, frozen and carrying an autofilter, each column as
//    wide as in the HTML page;
//  - a CSV file (.csv) as a spreadsheet in an Italian locale expects it: UTF-8
//    with a byte-order mark, ';' between fields, CR LF after each record,
//    every field quoted with its quotes doubled, the texts as they are.
//
// Both take the same content as the HTML page: the header cells, then every
// row's cells in Windows-1252, trimmed by the writer.
#include "output/core/SpreadsheetWriter.h"

class QIODevice;

namespace output {

// Writes the workbook to the file `path`, which must exist: a temporary file
// just made beside the target (the caller renames it over the target). The library's
// own work files go into `workFolder` and are gone when it returns. Rows are
// streamed: memory stays the same however many there are. False on any failure.
bool writeWorkbook(const QString& path, const QString& workFolder, const SheetContent& content,
                   const std::function<void(qint64 rowsWritten)>& progress = {});

// Writes the CSV file to `out`. False as soon as a write fails.
bool writeCsv(QIODevice& out, const SheetContent& content,
              const std::function<void(qint64 rowsWritten)>& progress = {});

} // namespace output
