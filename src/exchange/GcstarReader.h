#pragma once
// A GCstar collection of films (.gcs), read an item at a time: its fields as
// the item's attributes, its lists and long texts as elements within it.
#include "exchange/CatalogueSource.h"

#include <QString>

namespace exchange {

// Opens the collection at `path` and reads its root: NotFilms, with the
// collection's type, for a collection of anything but films; NotATable for a
// file that is no GCstar collection.
OpenedCatalogue openGcstar(const QString& path);

} // namespace exchange
