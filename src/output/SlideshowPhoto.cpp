/*
 * Turns a photo file or the placeholder artwork into an image that fits the frame with its
 * proportions kept. The two functions share no state and report failure as a null image; for a
 * photo, the window then shows the placeholder instead.
 */
#include "output/SlideshowPhoto.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

namespace output {

QImage decodeFitted(const QString& path, const QSize& frame)
{
    if (frame.isEmpty() || !QFileInfo(path).isFile())
        return {};
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QSize full = reader.size();
    // A 6000x4000 photo in a 1860x990 frame is decoded at 1485x990. The 1x1 floor keeps a very
    // long, thin picture from rounding to an empty size.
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
    if (!artwork.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        const QImage bitmap(artwork);
        return bitmap.isNull() ? bitmap : bitmap.scaled(frame, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    QSvgRenderer renderer(artwork);
    if (!renderer.isValid())
        return {};
    // Artwork without a size of its own takes the frame's shape. Unlike photos, small artwork is
    // enlarged: 100x50 in an 800x600 frame becomes 800x400.
    const QSize design = renderer.defaultSize().isEmpty() ? frame : renderer.defaultSize();
    QImage image(design.scaled(frame, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(image.size())));
    painter.end();
    return image;
}

} // namespace output
