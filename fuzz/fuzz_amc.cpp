// Arbitrary bytes as an Ant Movie Catalog XML to import: as the whole file,
// and as what a movie holds in a catalogue written in UTF-8 and in the code
// page the reader decodes itself. The reader refuses what it cannot read with
// its fault, never crashes, gives its entries in order with lines inside the
// file, no value longer than a movie's can be, and no loans.
#include "FuzzCatalogue.h"
#include "exchange/AntMovieCatalogReader.h"

#include <cstdint>

using Kind = exchange::SourceFault::Kind;
using fuzzing::check;

namespace {

void readWhole(const QString& path, qint64 lines)
{
    exchange::OpenedCatalogue opened = exchange::openAntMovieCatalog(path);
    if (fuzzing::readXmlCatalogue(opened, lines, {Kind::XmlError, Kind::NotATable, Kind::Empty, Kind::TooLarge}) >= 0)
        check(opened.source->loans().isEmpty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    readWhole(fuzzing::layDown(QStringLiteral("catalogo.xml"), bytes), fuzzing::linesOf(bytes));

    for (const char* encoding : {"UTF-8", "windows-1252"}) {
        const QByteArray movie =
            "<?xml version=\"1.0\" encoding=\"" + QByteArray(encoding)
            + "\"?>\n<AntMovieCatalog><Catalog><Contents>\n<Movie Number=\"1\" OriginalTitle=\"Film\">" + bytes
            + "</Movie>\n</Contents></Catalog></AntMovieCatalog>\n";
        readWhole(fuzzing::layDown(QStringLiteral("film.xml"), movie), fuzzing::linesOf(movie));
    }
    return 0;
}
