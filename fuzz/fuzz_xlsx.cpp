// Arbitrary bytes as a workbook to import: as the whole file, and as the
// sheet and as the shared strings of a workbook made whole around them. The
// reader refuses what it cannot read with its fault, never crashes, and gives
// no row wider than a sheet or a cell longer than a sheet's cell can be.
#include "FuzzFile.h"
#include "exchange/TableSource.h"

#include <cstdint>

using exchange::SourceFault;
using fuzzing::check;

namespace {

const QByteArray mainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const QByteArray relNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// A workbook of one sheet and its shared strings.
bool writeWorkbook(const QString& path, const QByteArray& sheet, const QByteArray& strings)
{
    const QByteArray workbook = "<workbook xmlns=\"" + mainNs + "\" xmlns:r=\"" + relNs
                                + "\"><sheets><sheet name=\"Film\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    const QByteArray rels = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                            "<Relationship Id=\"rId1\" Type=\""
                            + relNs + "/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\""
                            + relNs + "/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>";
    return fuzzing::writeZip(path, {{"xl/workbook.xml", workbook},
                                    {"xl/_rels/workbook.xml.rels", rels},
                                    {"xl/worksheets/sheet1.xml", sheet},
                                    {"xl/sharedStrings.xml", strings}});
}

void readWhole(const QString& path)
{
    exchange::OpenedTable opened = exchange::openTable(path);
    check(opened.source != nullptr || opened.fault.isFault());
    if (!opened.source)
        return;
    exchange::TableSource& table = *opened.source;
    QStringList cells;
    while (table.next(cells)) {
        check(!cells.isEmpty() && cells.size() <= 16384);
        check(table.rowNumber() >= 1);
        for (const QString& c : cells)
            check(c.size() <= (1 << 20));
        check(table.position() >= 0 && table.position() <= table.size());
    }
    check(table.next(cells) == false);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    readWhole(fuzzing::layDown(QStringLiteral("cartella.xlsx"), bytes));

    const QByteArray strings = "<sst xmlns=\"" + mainNs + "\"><si><t>a</t></si><si><r><t>b</t></r></si></sst>";
    const QString path = fuzzing::scratchFolder() + QStringLiteral("foglio.xlsx");
    if (writeWorkbook(path, bytes, strings))
        readWhole(path);

    const QByteArray sheet = "<worksheet xmlns=\"" + mainNs
                             + "\"><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v>"
                               "</c></row><row><c t=\"s\"><v>2</v></c></row></sheetData></worksheet>";
    if (writeWorkbook(path, sheet, bytes))
        readWhole(path);
    return 0;
}
