#pragma once
// The slide show of a DVD collection, TfrmSlideshow_DVD: the posters of the
// collection open in the DVD editor.
#include "output/Slideshow.h"

namespace dvd {
const output::SlideshowDescriptor& dvdSlideshowDescriptor();
}
