#pragma once
// Which field each column of a table goes to.
#include "exchange/ImportTarget.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace exchange {

struct ColumnMapping {
    QStringList headers; // the table's header row, as the file holds it
    QList<int> fields; // per column: an index into ImportTarget::fields, or -1 ("non importare")
    // The values of the columns without a field go to the notes as
    // "Nome colonna: valore", so that nothing is left out silently.
    bool unmappedToNotes = true;

    int columnOf(int field) const { return int(fields.indexOf(field)); } // -1 when no column goes there
    // The columns without a field whose header or values could hold something.
    QList<int> unmappedColumns() const;
};

// The header as it is compared with the names of a field: trimmed, without a
// closing colon, letters without accents and in lower case, inner blanks as one.
QString headerKey(const QString& header);

// The mapping proposed for `headers`: each column whose header names a field
// goes there (the first such column, when two name the same field); every
// other column goes nowhere.
ColumnMapping proposeMapping(const QStringList& headers, const ImportTarget& target);

// True when the header is the program's own export of this archive: the
// export's headers, in order, every column (a column removed from the
// spreadsheet, or added, still counts as long as the rest are the export's).
bool isOwnExport(const QStringList& headers, const ImportTarget& target);

// Gives column `column` the field `field` (-1: none); a column that had that
// field before gives it up, since two columns cannot go to one field.
void assignField(ColumnMapping& mapping, int column, int field);

} // namespace exchange
