// Arbitrary bytes as a CSV file to import: the reader refuses what is no
// text, never crashes, makes no more text than the bytes hold, and numbers
// each row after the one before, within the file's lines.
#include "FuzzFile.h"
#include "exchange/TableSource.h"

#include <cstdint>

using exchange::SourceFault;
using fuzzing::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const qint64 lines = bytes.count('\n') + bytes.count('\r') + 1; // a row starts on no later line
    exchange::OpenedTable opened = exchange::openTable(fuzzing::layDown(QStringLiteral("tabella.csv"), bytes));
    if (!opened.source) {
        const SourceFault::Kind k = opened.fault.kind;
        check(k == SourceFault::Kind::NotATable || k == SourceFault::Kind::Empty
              || k == SourceFault::Kind::UnclosedQuote || k == SourceFault::Kind::TooLarge);
        return 0;
    }
    exchange::TableSource& table = *opened.source;
    check(table.size() == qint64(size));
    QStringList cells;
    qint64 previous = 0;
    qint64 lastPosition = 0;
    qsizetype text = 0;
    while (table.next(cells)) {
        check(!cells.isEmpty() && cells.size() <= 16384);
        check(table.rowNumber() > previous && table.rowNumber() <= lines);
        previous = table.rowNumber();
        for (const QString& c : cells)
            text += c.size();
        check(text <= qsizetype(size));
        check(table.position() >= lastPosition && table.position() <= table.size());
        lastPosition = table.position();
    }
    const SourceFault f = table.fault();
    check(f.kind == SourceFault::Kind::None || f.kind == SourceFault::Kind::UnclosedQuote
          || f.kind == SourceFault::Kind::TooLarge);
    check(f.kind == SourceFault::Kind::None || (f.line >= 1 && f.line <= lines));
    check(table.next(cells) == false);
    return 0;
}
