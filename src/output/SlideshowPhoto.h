#pragma once
// The pictures of the slide show, made ready at the size they are shown: a photo
// is decoded straight to the largest size that fits the frame with its
// proportions kept (large camera pictures are never decoded whole), and the
// placeholder artwork is rendered at that size too. Both are plain functions on
// images, safe to run away from the user-interface thread.
#include <QImage>
#include <QSize>
#include <QString>

namespace output {

// The photo at `path` scaled down to fit `frame` (never scaled up: the frame
// does that when it paints). A null image when the file is missing or is not a
// picture.
QImage decodeFitted(const QString& path, const QSize& frame);

// The placeholder artwork (SVG or bitmap resource) rendered to fit `frame`.
QImage renderPlaceholder(const QString& artwork, const QSize& frame);

} // namespace output
