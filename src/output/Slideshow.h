#pragma once
// The slide-show windows TfrmSlideshow_DVD, TfrmSlideshow_Anagrafica,
// TfrmSlideshow_Registi: one window, a description per archive.
#include "storage/Archive.h"

class QWidget;

namespace output {

struct SlideshowDescriptor {
};

// Runs the slide show of the archive's photos until the user clicks.
void runSlideshow(QWidget* owner, const SlideshowDescriptor& descriptor, const storage::Archive& archive);

} // namespace output
