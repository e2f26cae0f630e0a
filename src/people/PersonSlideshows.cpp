/*
 * Supplies the slide show data of the two person archives, each built at the first call and kept
 * for the card descriptors that point to it.
 */
#include "people/PersonSlideshows.h"

namespace people {

const output::SlideshowDescriptor& actorSlideshowDescriptor()
{
    // The portrait is the same resource that the actor card uses as its placeholder artwork.
    static const output::SlideshowDescriptor descriptor {
        QStringLiteral("TfrmSlideshow_Anagrafica"),
        QStringLiteral(" Slide show attori"),
        QStringLiteral(":/people/ritratto_attore.svg"),
        false,
    };
    return descriptor;
}

const output::SlideshowDescriptor& directorSlideshowDescriptor()
{
    static const output::SlideshowDescriptor descriptor {
        QStringLiteral("TfrmSlideshow_Registi"),
        QStringLiteral(" Slide show registi"),
        QStringLiteral(":/people/ritratto_regista.svg"),
        false,
    };
    return descriptor;
}

} // namespace people
