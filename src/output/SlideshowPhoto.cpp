/*
 * Both functions fit a source size into the frame with its proportions kept, and give a null image
 * when there is nothing to draw.
 */
#include "output/SlideshowPhoto.h"

#include "ui/PictureButton.h"

#include <QFileInfo>
#include <QImageReader>

namespace output {

QImage decodeFitted(const QString& path, const QSize& frame)
{
    if (frame.isEmpty() || !QFileInfo(path).isFile())
        return {};
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QSize full = reader.size();
    // A 4000 x 3000 photo for an 800 x 800 frame is decoded at 800 x 600. A very thin one could
    // round to a zero side, hence the 1 x 1 floor.
    if (full.isValid() && (full.width() > frame.width() || full.height() > frame.height()))
        reader.setScaledSize(full.scaled(frame, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage picture = reader.read();
    if (picture.isNull())
        return {};
    // Formats that cannot scale while decoding are scaled here, once.
    if (picture.width() > frame.width() || picture.height() > frame.height())
        picture = picture.scaled(frame, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return picture;
}

QImage renderPlaceholder(const QString& artwork, const QSize& frame)
{
    if (artwork.isEmpty() || frame.isEmpty())
        return {};
    const QSize own = ui::artworkSize(artwork);
    // Artwork without a size of its own takes the frame's proportions. Unlike a photo, small
    // artwork is enlarged too.
    const QSize design = own.isEmpty() ? frame : own;
    return ui::artworkImage(artwork, design.scaled(frame, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
}

} // namespace output
