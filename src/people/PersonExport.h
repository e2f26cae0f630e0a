#pragma once
// The export windows of the actor and director archives (TfrmExpAnagrafica,
// TfrmExpRegisti): the same columns, but for the header of colIban.
#include "output/Export.h"

namespace people {
const output::ExportDescriptor& actorExportDescriptor();
const output::ExportDescriptor& directorExportDescriptor();
} // namespace people
