#pragma once
// An Ant Movie Catalog saved as XML, read a movie at a time: its fields as the
// movie's attributes, its custom fields and extras as elements within it.
#include "exchange/CatalogueSource.h"

#include <QString>

namespace exchange {

// Opens the catalogue at `path` and reads its root: NotATable for a file that
// is no Ant Movie Catalog XML.
OpenedCatalogue openAntMovieCatalog(const QString& path);

} // namespace exchange
