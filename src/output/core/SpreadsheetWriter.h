#pragma once
// The spreadsheet file of an export: an HTML page with spreadsheet markup that
// declares the character set windows-1252. It is one stream of pieces with no
// line break anywhere; texts go out in Windows-1252, '?' for a character the
// code page lacks.
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <functional>

class QIODevice;

namespace output {

struct SheetHeader {
    QString text; // the header cell
    int width = 0;
};

struct SheetContent {
    QString sheetName; // "Collezione DVD"
    QList<SheetHeader> headers;
    qint64 rows = 0;
    // The texts of a row's data cells, one per header, already in Windows-1252
    // (as the archive keeps them): valid until the next call. The writer trims
    // and escapes them.
    std::function<void(qint64 row, QByteArrayView* cells)> row;
};

// Writes the whole file to `out`: each cell's text trimmed, markup characters
// escaped, control characters as spaces (no line break may enter the file),
// each inner run of n blanks as a space and n-1 non-breaking spaces,
// reporting the rows written so far to `progress`
// now and then. False as soon as a write fails.
bool writeSpreadsheet(QIODevice& out, const SheetContent& content,
                      const std::function<void(qint64 rowsWritten)>& progress = {});

} // namespace output
