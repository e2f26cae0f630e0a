// Arbitrary bytes as an Ant Movie Catalog XML to import: as the whole file,
// and as what a movie holds in a catalogue written in UTF-8 and in the code
// page the reader decodes itself. The reader refuses what it cannot read with
// its fault, never crashes, gives its entries in order with lines inside the
// file, and no value longer than a movie's can be.
#include "FuzzFile.h"
#include "exchange/AntMovieCatalogReader.h"

#include <cstdint>

using exchange::SourceFault;
using fuzzing::check;

namespace {

void readWhole(const QString& path, qint64 lines)
{
    exchange::OpenedCatalogue opened = exchange::openAntMovieCatalog(path);
    if (!opened.source) {
        const SourceFault::Kind k = opened.fault.kind;
        check(k == SourceFault::Kind::XmlError || k == SourceFault::Kind::NotATable || k == SourceFault::Kind::Empty
              || k == SourceFault::Kind::TooLarge);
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
    check(source.loans().isEmpty());
    check(source.next(entry) == false && entry.number == 0);
}

qint64 linesOf(const QByteArray& bytes) { return bytes.count('\n') + bytes.count('\r') + 1; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    readWhole(fuzzing::layDown(QStringLiteral("catalogo.xml"), bytes), linesOf(bytes));

    for (const char* encoding : {"UTF-8", "windows-1252"}) {
        const QByteArray movie =
            "<?xml version=\"1.0\" encoding=\"" + QByteArray(encoding)
            + "\"?>\n<AntMovieCatalog><Catalog><Contents>\n<Movie Number=\"1\" OriginalTitle=\"Film\">" + bytes
            + "</Movie>\n</Contents></Catalog></AntMovieCatalog>\n";
        readWhole(fuzzing::layDown(QStringLiteral("film.xml"), movie), linesOf(movie));
    }
    return 0;
}
