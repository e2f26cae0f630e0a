// Arbitrary bytes as a GCstar collection to import: as the whole file, and as
// what an item of a collection of films holds. The reader refuses what it
// cannot read with its fault, never crashes, gives its entries in order with
// lines inside the file, and no value longer than a film's can be.
#include "FuzzFile.h"
#include "exchange/GcstarReader.h"

#include <cstdint>

using exchange::SourceFault;
using fuzzing::check;

namespace {

void readWhole(const QString& path, qint64 lines)
{
    exchange::OpenedCatalogue opened = exchange::openGcstar(path);
    if (!opened.source) {
        const SourceFault::Kind k = opened.fault.kind;
        check(k == SourceFault::Kind::XmlError || k == SourceFault::Kind::NotATable || k == SourceFault::Kind::NotFilms
              || k == SourceFault::Kind::Empty || k == SourceFault::Kind::TooLarge);
        return;
    }
    exchange::CatalogueSource& source = *opened.source;
    exchange::CatalogueEntry entry;
    qint64 number = 0;
    qint64 line = 0;
    qint64 position = 0;
    while (source.next(entry)) {
        check(entry.number == ++number);
        check(entry.line >= line && entry.line <= lines);
        line = entry.line;
        for (const QStringList& values : entry.values) {
            for (const QString& v : values)
                check(!v.isEmpty() && v.size() <= (1 << 20));
        }
        for (const exchange::NamedValue& n : entry.others)
            check(!n.name.isEmpty() && !n.value.isEmpty());
        for (const exchange::CastMember& m : entry.cast)
            check(!m.actor.isEmpty());
        check(source.position() >= position && source.position() <= source.size());
        position = source.position();
    }
    const SourceFault f = source.fault();
    check(f.kind == SourceFault::Kind::None || f.kind == SourceFault::Kind::XmlError
          || f.kind == SourceFault::Kind::TooLarge);
    check(f.kind == SourceFault::Kind::None || (f.line >= 1 && f.line <= lines));
    check(source.loans().size() <= number);
    check(source.next(entry) == false && entry.number == 0);
}

qint64 linesOf(const QByteArray& bytes) { return bytes.count('\n') + bytes.count('\r') + 1; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    readWhole(fuzzing::layDown(QStringLiteral("collezione.gcs"), bytes), linesOf(bytes));

    const QByteArray item = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<collection type=\"GCfilms\">\n"
                            "<item id=\"1\" title=\"Film\" borrower=\"Anna\" lendDate=\"01/02/2003\">"
                            + bytes + "</item>\n</collection>\n";
    readWhole(fuzzing::layDown(QStringLiteral("film.gcs"), item), linesOf(item));
    return 0;
}
