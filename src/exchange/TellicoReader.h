#pragma once
// A Tellico collection of videos, read an entry at a time: a .tc zip (its
// tellico.xml, the pictures as members under images/) or Tellico's XML on its
// own, whose pictures are inline after the entries.
#include "exchange/CatalogueSource.h"

#include <QString>

namespace exchange {

// Opens the Tellico file at `path` and reads its start up to the first entry.
// Null source, with the fault, when it is no Tellico file (NotATable), holds
// something other than videos (NotFilms, detail: what it holds), is damaged
// or cannot be read.
OpenedCatalogue openTellico(const QString& path);

// True when `path` is a zip that holds a tellico.xml.
bool holdsTellico(const QString& path);

} // namespace exchange
