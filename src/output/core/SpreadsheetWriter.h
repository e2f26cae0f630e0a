#pragma once
// The spreadsheet file of an export: an HTML page with spreadsheet markup that
// declares the character set windows-1252. It is one stream of pieces with no
// line break anywhere; texts go out in Windows-1252, '?' for a character the
// code page lacks.
#include <QList>
#include <QString>
#include <QStringView>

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
    // The text of a data cell, taken as it is (the writer trims, escapes and encodes it).
    std::function<QStringView(qint64 row, int column)> cell;
};

// Writes the whole file to `out`, reporting the rows written so far to `progress`
// now and then. False as soon as a write fails.
bool writeSpreadsheet(QIODevice& out, const SheetContent& content,
                      const std::function<void(qint64 rowsWritten)>& progress = {});

// The bytes of one cell's text in the file: trimmed, markup characters escaped,
// control characters as spaces (no line break may enter the file), Windows-1252.
void appendCellText(QByteArray& out, QStringView text);

} // namespace output
