/*
 * Keeps the window on the stack, so a photo decode still running finishes before the call returns.
 */
#include "output/Slideshow.h"

#include "output/SlideshowWindow.h"

namespace output {

void runSlideshow(QWidget* owner, const SlideshowDescriptor& descriptor, const storage::Archive& archive)
{
    SlideshowWindow window(descriptor, archive, owner);
    window.runModal();
}

} // namespace output
