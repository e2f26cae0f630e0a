#pragma once
// One column of an export: what the grid shows and what the spreadsheet file gets.
#include <QString>

namespace output {

struct ExportColumn {
    QString name; // objectName of the grid column: "colTitolo"
    QString header; // grid header, also the file's header cell: "Titolo film"
    int gridWidth = 0; // design width in the grid
    bool readOnly = true; // the grid lets the user edit the other columns
    int fileWidth = 0; // width written into the file's header cell
    QString field; // record field shown: "txtTitolo"
};

} // namespace output
