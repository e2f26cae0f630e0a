#pragma once
// What the fuzz targets of the catalogue readers check of what a reader gives,
// whatever the bytes: each entry's values, and a catalogue of one XML file
// read to its end.
#include "FuzzFile.h"
#include "exchange/CatalogueSource.h"

#include <algorithm>
#include <initializer_list>

namespace fuzzing {

// What no catalogue's value is longer than.
inline constexpr qsizetype maxCatalogueValue = 1 << 20;

// No value is empty or longer than a value can be, every note has a name and
// a value, every actor a name.
inline void checkEntry(const exchange::CatalogueEntry& entry)
{
    for (const QStringList& values : entry.values) {
        for (const QString& v : values)
            check(!v.isEmpty() && v.size() <= maxCatalogueValue);
    }
    for (const exchange::NamedValue& n : entry.others)
        check(!n.name.isEmpty() && !n.value.isEmpty());
    for (const exchange::CastMember& m : entry.cast)
        check(!m.actor.isEmpty());
}

// Reads a catalogue of one XML file, of `lines` lines, to its end: refused
// only with one of `refusals`; its entries numbered in order, each on a line
// no earlier than the one before and within the file, the position never
// back nor past the size; ended by the end, or by the XML's fault or a bound
// at a line within the file; and nothing more after that end. Gives the
// number of entries, or -1 when the catalogue was refused.
inline qint64 readXmlCatalogue(exchange::OpenedCatalogue& opened, qint64 lines,
                               std::initializer_list<exchange::SourceFault::Kind> refusals)
{
    using Kind = exchange::SourceFault::Kind;
    if (!opened.source) {
        check(std::find(refusals.begin(), refusals.end(), opened.fault.kind) != refusals.end());
        return -1;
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
        checkEntry(entry);
        check(source.position() >= position && source.position() <= source.size());
        position = source.position();
    }
    const exchange::SourceFault f = source.fault();
    check(f.kind == Kind::None || f.kind == Kind::XmlError || f.kind == Kind::TooLarge);
    check(f.kind == Kind::None || (f.line >= 1 && f.line <= lines));
    check(source.next(entry) == false && entry.number == 0);
    return number;
}

} // namespace fuzzing
