// Arbitrary bytes as a GCstar collection to import: as the whole file, and as
// what an item of a collection of films holds. The reader refuses what it
// cannot read with its fault, never crashes, gives its entries in order with
// lines inside the file, no value longer than a film's can be, and no more
// loans than items.
#include "FuzzCatalogue.h"
#include "exchange/GcstarReader.h"

#include <cstdint>

using Kind = exchange::SourceFault::Kind;
using fuzzing::check;

namespace {

void readWhole(const QString& path, qint64 lines)
{
    exchange::OpenedCatalogue opened = exchange::openGcstar(path);
    const qint64 items = fuzzing::readXmlCatalogue(
        opened, lines, {Kind::XmlError, Kind::NotATable, Kind::NotFilms, Kind::Empty, Kind::TooLarge});
    if (items >= 0)
        check(opened.source->loans().size() <= items);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    readWhole(fuzzing::layDown(QStringLiteral("collezione.gcs"), bytes), fuzzing::linesOf(bytes));

    const QByteArray item = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<collection type=\"GCfilms\">\n"
                            "<item id=\"1\" title=\"Film\" borrower=\"Anna\" lendDate=\"01/02/2003\">"
                            + bytes + "</item>\n</collection>\n";
    readWhole(fuzzing::layDown(QStringLiteral("film.gcs"), item), fuzzing::linesOf(item));
    return 0;
}
