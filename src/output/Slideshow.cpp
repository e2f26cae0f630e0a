#include "output/Slideshow.h"

namespace output {

void runSlideshow(QWidget* owner, const SlideshowDescriptor& descriptor, const storage::Archive& archive)
{
    Q_UNUSED(owner)
    Q_UNUSED(descriptor)
    Q_UNUSED(archive)
}

} // namespace output
