#include "output/Export.h"

namespace output {

void exportArchive(QWidget* owner, const ExportDescriptor& descriptor, const storage::Archive& archive)
{
    Q_UNUSED(owner)
    Q_UNUSED(descriptor)
    Q_UNUSED(archive)
}

} // namespace output
