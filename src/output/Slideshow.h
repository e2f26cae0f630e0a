#pragma once
// The slide-show windows TfrmSlideshow_DVD, TfrmSlideshow_Anagrafica,
// TfrmSlideshow_Registi: one window, a description per archive. The archive
// itself (file, record size, photo naming, collection name) comes from the
// editor that opens the show.
#include "storage/Archive.h"

#include <QString>

class QWidget;

namespace output {

struct SlideshowDescriptor {
    QString formName; // "TfrmSlideshow_DVD", "TfrmSlideshow_Anagrafica", "TfrmSlideshow_Registi"
    QString caption; // " Slide show collezione DVD"
    QString placeholderArtwork; // the picture held by imgBianco (resource path, SVG or bitmap)
    bool collectionLabels = false; // the DVD window carries lblNome and lblFile
};

// Creates the slide-show window owned by `owner`, runs the show of the archive's
// photos modally until the user clicks the picture (or the archive turns out
// empty) and destroys the window.
void runSlideshow(QWidget* owner, const SlideshowDescriptor& descriptor, const storage::Archive& archive);

} // namespace output
