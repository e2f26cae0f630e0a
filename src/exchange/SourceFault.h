#pragma once
// What stopped a file from being read as a table, and where in the file: the
// readers name the fault, ImportTexts words it for the user.
#include <QString>

namespace exchange {

struct SourceFault {
    enum class Kind {
        None,
        CannotOpen, // the file cannot be opened or read: detail holds the system's words
        NotATable, // neither CSV nor a workbook, by its extension and its bytes
        OwnHtmlExport, // the program's own .xls page, which is not read back
        Empty, // no header row
        UnclosedQuote, // a quoted CSV field that never ends (line: where it started)
        DamagedZip, // a workbook whose zip is cut short or broken: detail names the part
        NoSheet, // a workbook without a first sheet
        XmlError, // a part of a workbook that is not well-formed XML (sheet, cell when known)
        TooLarge, // a part or a cell beyond what any real file holds (sheet, cell when known)
        NotFilms, // a catalogue of something other than films: detail names what it holds
    };
    Kind kind = Kind::None;
    // CSV and a catalogue's XML: the line of the fault, from 1; workbook: the
    // row, from 1, when known
    qint64 line = 0;
    QString sheet; // workbook: the sheet's name, when the fault lies in it; a .tc: the zip's member
    QString cell; // workbook: the cell's reference ("C12"), when known
    QString detail; // the system's or the parser's own words, or the part of the zip

    bool isFault() const { return kind != Kind::None; }
};

} // namespace exchange
