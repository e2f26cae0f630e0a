#pragma once
// What a table is imported into when it becomes a DVD collection: the card
// layout, and the headers that name each field (the export's own first).
#include "exchange/ImportTarget.h"

namespace dvd {
const exchange::ImportTarget& dvdImportTarget();
}
