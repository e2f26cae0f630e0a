/*
 * Opens the modal export window, but only for an archive with a layout, which FormShow
 * dereferences.
 */
#include "output/Export.h"

#include "output/ExportWindow.h"

namespace output {

void exportArchive(QWidget* owner, const ExportDescriptor& descriptor, const storage::Archive& archive)
{
    if (!archive.layout)
        return;
    ExportWindow window(descriptor, archive, owner);
    window.runModal();
}

} // namespace output
