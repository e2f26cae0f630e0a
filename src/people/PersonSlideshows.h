#pragma once
// The slide shows of the person archives: TfrmSlideshow_Anagrafica (actors) and
// TfrmSlideshow_Registi (directors).
#include "output/Slideshow.h"

namespace people {
const output::SlideshowDescriptor& actorSlideshowDescriptor();
const output::SlideshowDescriptor& directorSlideshowDescriptor();
} // namespace people
