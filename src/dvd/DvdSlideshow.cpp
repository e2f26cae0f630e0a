#include "dvd/DvdSlideshow.h"

namespace dvd {

const output::SlideshowDescriptor& dvdSlideshowDescriptor()
{
    static const output::SlideshowDescriptor descriptor {
        QStringLiteral("TfrmSlideshow_DVD"), QStringLiteral(" Slide show collezione DVD"),
        QStringLiteral(":/output/locandina_slideshow.svg"),
        true, // the collection's name and file, as the editor gives them
    };
    return descriptor;
}

} // namespace dvd
