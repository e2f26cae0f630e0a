#pragma once
// A table read from a file outside the catalogue, a row at a time: the first
// row is the file's header, each later row one card. Readers never hold the
// whole file: a row is read when it is asked for.
#include "exchange/SourceFault.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace exchange {

class TableSource {
public:
    virtual ~TableSource() = default;

    // The next row's cells, as the file holds them (no trimming, no
    // conversion); a row may have fewer or more cells than the header.
    // False at the end of the table, and at a fault, which fault() then tells.
    virtual bool next(QStringList& cells) = 0;
    // The row last returned, as the user finds it in the file: the line of a
    // text file it starts on, the row number of a sheet (both from 1).
    virtual qint64 rowNumber() const = 0;
    // The fault that ended the reading; kind None while there is none.
    virtual SourceFault fault() const = 0;
    // How far the reading has gone, as bytes of the file, and the file's size,
    // for a progress bar.
    virtual qint64 position() const = 0;
    virtual qint64 size() const = 0;
};

// The header row a reader reads at open, to refuse a table without one, and
// hands back as its first row.
class HeldHeader {
public:
    // Keeps `cells`, read at row `row`.
    void hold(QStringList&& cells, qint64 row)
    {
        cells_ = std::move(cells);
        row_ = row;
        pending_ = true;
    }
    // Gives the header once, with its row; false once given.
    bool give(QStringList& cells, qint64& row)
    {
        if (!pending_)
            return false;
        pending_ = false;
        cells = std::move(cells_);
        cells_ = QStringList();
        row = row_;
        return true;
    }

private:
    QStringList cells_;
    qint64 row_ = 0;
    bool pending_ = false;
};

enum class SourceKind {
    Csv, // a text file of delimited fields
    Workbook, // an .xlsx workbook
};

struct OpenedTable {
    std::unique_ptr<TableSource> source; // null when the file cannot be read as a table
    SourceKind kind = SourceKind::Csv;
    SourceFault fault; // why, when source is null
};

// Opens `path` as a table by what it holds (and its extension): a CSV file
// (.csv, .txt), a workbook (.xlsx and a zip holding xl/workbook.xml). The
// program's own .xls export and any other file are refused with their fault.
OpenedTable openTable(const QString& path);

} // namespace exchange
