#pragma once
// The export windows TfrmExpDVD, TfrmExpAnagrafica, TfrmExpRegisti: one window
// and one spreadsheet writer, driven by a column description per archive.
#include "storage/Archive.h"

class QWidget;

namespace output {

struct ExportDescriptor {
};

// Opens the export window on the whole archive.
void exportArchive(QWidget* owner, const ExportDescriptor& descriptor, const storage::Archive& archive);

} // namespace output
