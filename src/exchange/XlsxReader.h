#pragma once
// The first sheet of an .xlsx workbook, read a row at a time: the zip through
// the program's libzip, each part's XML streamed through QXmlStreamReader.
#include "exchange/TableSource.h"

#include <QString>

namespace exchange {

// Opens the workbook at `path` and reads the header row of its first sheet,
// which next() gives first. Null source, with the fault, when the file is no
// workbook, is damaged, or its first sheet has no row.
OpenedTable openWorkbook(const QString& path);

// True when `path` is a zip that holds a workbook (xl/workbook.xml).
bool holdsWorkbook(const QString& path);

} // namespace exchange
