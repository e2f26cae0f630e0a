#pragma once
// A spreadsheet saved as CSV text, read a row at a time: its encoding (UTF-8
// with or without its mark, UTF-16 with its mark, or else Windows-1252) and
// its delimiter (';', ',' or tab) are found when it is opened.
#include "exchange/TableSource.h"

#include <QString>

namespace exchange {

// Opens `path` as CSV text and reads its header row, which next() gives first.
// Null source, with the fault, when the file cannot be read, holds binary
// bytes, has no header row or breaks in it.
OpenedTable openCsv(const QString& path);

} // namespace exchange
