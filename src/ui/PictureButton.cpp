/*
 * Paints artwork for clickable and decorative widgets through one function, drawArtwork. It first
 * tries pixels drawn at build time for that exact size, then an SVG renderer kept per path, and
 * otherwise loads the file as a bitmap. The paint events pass the widget's whole rectangle, so the
 * artwork is stretched to the widget, and changing the artwork only stores the path and schedules
 * a repaint. The image and renderer caches are function statics shared by all the widgets and are
 * not emptied here.
 */
#include "ui/PictureButton.h"

#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QResource>
#include <QSvgRenderer>

#include <memory>

namespace ui {

namespace {

// The pixels that the build drew of an artwork at one size (lumivo-prerender),
// or a null image where it drew none. Looked up once per artwork and size.
const QImage& prerendered(const QString& artwork, const QSize& size)
{
    static QHash<QString, QImage> images;
    // Dropping the leading ":/" makes ":/ico/a.svg" at 32 by 32 look for
    // ":/prerendered/ico/a.svg.32x32".
    const QString name =
        QStringLiteral(":/prerendered/%1.%2x%3").arg(QStringView(artwork).mid(2)).arg(size.width()).arg(size.height());
    auto found = images.constFind(name);
    if (found != images.constEnd())
        return *found;
    QImage image;
    const QResource resource(name);
    if (resource.isValid()) {
        const QByteArray pixels = resource.uncompressedData();
        const qsizetype rowBytes = qsizetype(size.width()) * 4;
        // The data must be exactly four bytes a pixel, 4096 for 32 by 32; any other length leaves
        // the image null. The copy is needed because QImage only borrows the buffer, which dies
        // with this block.
        if (pixels.size() == rowBytes * size.height())
            image = QImage(reinterpret_cast<const uchar*>(pixels.constData()), size.width(), size.height(), rowBytes,
                           QImage::Format_ARGB32_Premultiplied)
                        .copy();
    }
    // A null image is stored too, so a missing resource is not searched for again. The reference
    // holds only until a later insert moves the entries, so callers must use it at once.
    return *images.insert(name, image);
}

// Where the painter puts the artwork on whole device pixels, one to one, the
// build's pixels look as drawing the SVG there would (to a shade at the edges).
const QImage* prerenderedFor(const QPainter& painter, const QString& artwork, const QRectF& rect)
{
    // Scaling, rotation or a device pixel ratio other than 1 would resample the stored pixels, so
    // those cases go to the ordinary drawing.
    if (!artwork.startsWith(QLatin1String(":/")) || painter.worldTransform().type() > QTransform::TxTranslate
        || !painter.device() || painter.device()->devicePixelRatio() != 1.0)
        return nullptr;
    const QRect whole = rect.toRect();
    if (QRectF(whole) != rect || whole.isEmpty())
        return nullptr;
    const QPointF offset = painter.worldTransform().map(QPointF(0, 0));
    // A whole-pixel shift, such as the (1, 1) of a pressed button, passes; a shift of half a pixel
    // does not.
    if (offset != QPointF(offset.toPoint()))
        return nullptr;
    const QImage& image = prerendered(artwork, whole.size());
    return image.isNull() ? nullptr : &image;
}

} // namespace

void drawArtwork(QPainter& painter, const QString& artwork, const QRectF& rect)
{
    if (artwork.isEmpty())
        return;
    if (const QImage* pixels = prerenderedFor(painter, artwork, rect)) {
        painter.drawImage(rect.topLeft(), *pixels);
        return;
    }
    if (artwork.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        // Each artwork is parsed once; repaints reuse it.
        static QHash<QString, std::shared_ptr<QSvgRenderer>> parsed;
        std::shared_ptr<QSvgRenderer>& renderer = parsed[artwork];
        if (!renderer)
            renderer = std::make_shared<QSvgRenderer>(artwork);
        // An SVG that failed to parse draws nothing, and its invalid renderer stays in the cache,
        // so it is not tried again.
        if (renderer->isValid())
            renderer->render(&painter, rect);
        return;
    }
    // Unlike an SVG, a bitmap is read again at each call.
    const QImage image(artwork);
    if (!image.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect, image);
    }
}

PictureButton::PictureButton(const QString& artwork, QWidget* parent) : QAbstractButton(parent), artwork_(artwork)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void PictureButton::setArtwork(const QString& artwork)
{
    artwork_ = artwork;
    update();
}

QSize PictureButton::sizeHint() const { return {32, 32}; }

void PictureButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isDown())
        painter.translate(1, 1);
    drawArtwork(painter, artwork_, QRectF(rect()));
    // White at 140 of 255, about 55 percent, fades the artwork of a disabled button.
    if (!isEnabled())
        painter.fillRect(rect(), QColor(255, 255, 255, 140));
}

Picture::Picture(const QString& artwork, QWidget* parent) : ClickArea(parent), artwork_(artwork) {}

void Picture::setArtwork(const QString& artwork)
{
    artwork_ = artwork;
    update();
}

void Picture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    drawArtwork(painter, artwork_, QRectF(rect()));
}

// The click is reported on the press, not on the release as QAbstractButton does. The base handler
// runs after the signal, so a slot must not delete this widget directly.
void ClickArea::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit clicked();
    QWidget::mousePressEvent(event);
}

} // namespace ui
