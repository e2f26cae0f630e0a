#pragma once
// The export window of the DVD collections (TfrmExpDVD): its texts and columns.
#include "output/Export.h"

namespace dvd {
const output::ExportDescriptor& dvdExportDescriptor();
}
