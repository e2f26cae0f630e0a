#include "ui/PictureButton.h"

#include <QCache>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QMouseEvent>
#include <QMutex>
#include <QPainter>
#include <QResource>

#include <algorithm>

#ifdef LUMIVO_HAVE_SVG
#include <QSvgRenderer>

#include <memory>
#endif

// The one place that knows whether this build can draw SVG at run time
// (LUMIVO_HAVE_SVG, set by the build when it links Qt Svg). Without it every
// SVG is drawn from the pixels the build drew of it (cmake/Artwork.cmake).

namespace ui {

namespace {

#ifdef LUMIVO_HAVE_SVG
constexpr bool haveSvg = true;
#else
constexpr bool haveSvg = false;
#endif

// Everything below is shared: the windows paint on the user-interface thread,
// the slide show may make its placeholder away from it.
QMutex& artworkLock()
{
    static QMutex lock;
    return lock;
}

bool isSvg(const QString& artwork) { return artwork.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive); }

struct Record {
    bool on = false;
    QList<ArtworkRequest> requests;
};

Record& record()
{
    static Record r;
    return r;
}

void note(const QString& artwork, const QSize& size)
{
    Record& r = record();
    const ArtworkRequest request {artwork, size};
    if (r.on && !r.requests.contains(request))
        r.requests.append(request);
}

// --- The pixels the build drew: :/prerendered/<artwork>.<width>x<height>,
// raw (lumivo-prerender) or with .png after it.

QString pixelsName(const QString& artwork, const QSize& size)
{
    return QStringLiteral(":/prerendered/%1.%2x%3")
        .arg(QStringView(artwork).mid(2))
        .arg(size.width())
        .arg(size.height());
}

QImage builtPixels(const QString& artwork, const QSize& size)
{
    if (!artwork.startsWith(QLatin1String(":/")) || size.isEmpty())
        return {};
    const QString name = pixelsName(artwork, size);
    const QResource raw(name);
    if (raw.isValid()) {
        const QByteArray pixels = raw.uncompressedData();
        const qsizetype rowBytes = qsizetype(size.width()) * 4;
        if (pixels.size() != rowBytes * size.height())
            return {};
        return QImage(reinterpret_cast<const uchar*>(pixels.constData()), size.width(), size.height(), rowBytes,
                      QImage::Format_ARGB32_Premultiplied)
            .copy();
    }
    const QImage png(name + QStringLiteral(".png"));
    if (png.size() != size)
        return {};
    return png.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The sizes the build drew an artwork at, read from the resource's own listing.
const QList<QSize>& builtSizes(const QString& artwork)
{
    static QHash<QString, QList<QSize>> known;
    auto found = known.constFind(artwork);
    if (found != known.constEnd())
        return *found;
    QList<QSize> sizes;
    if (artwork.startsWith(QLatin1String(":/"))) {
        const QFileInfo place(QStringLiteral(":/prerendered/") + artwork.mid(2));
        const QString stem = place.fileName() + QLatin1Char('.');
        for (QString entry : QDir(place.path()).entryList(QDir::Files)) {
            if (!entry.startsWith(stem))
                continue;
            entry = entry.mid(stem.size());
            if (entry.endsWith(QLatin1String(".png")))
                entry.chop(4);
            const QStringList sides = entry.split(QLatin1Char('x'));
            bool wide = false;
            bool high = false;
            const QSize size = sides.size() == 2 ? QSize(sides[0].toInt(&wide), sides[1].toInt(&high)) : QSize();
            if (wide && high && !size.isEmpty())
                sizes.append(size);
        }
    }
    return *known.insert(artwork, sizes);
}

qint64 area(const QSize& size) { return qint64(size.width()) * size.height(); }

// The smallest built size that covers `wanted`, else the largest there is.
QSize nearestBuilt(const QList<QSize>& sizes, const QSize& wanted)
{
    QSize larger;
    QSize largest;
    for (const QSize& size : sizes) {
        if (size.width() >= wanted.width() && size.height() >= wanted.height()
            && (larger.isEmpty() || area(size) < area(larger)))
            larger = size;
        if (largest.isEmpty() || area(size) > area(largest))
            largest = size;
    }
    return larger.isEmpty() ? largest : larger;
}

bool warnsOfMissingPixels()
{
#ifdef QT_NO_DEBUG
    return record().on;
#else
    return true;
#endif
}

// The artwork at exactly `size` device pixels from what the build drew: its
// own pixels, or the nearest it drew scaled smoothly. Kept for the repaints
// (a small icon's pixels, several times over, cost less than its PNG decoded
// at every paint); a picture too large for the cache is made each time.
QImage pixelsAt(const QString& artwork, const QSize& size)
{
    static QCache<QString, QImage> made(16 * 1024); // in KiB
    const QString name = pixelsName(artwork, size);
    if (const QImage* image = made.object(name))
        return *image;
    QImage image = builtPixels(artwork, size);
    if (image.isNull()) {
        const QSize source = nearestBuilt(builtSizes(artwork), size);
        if (!source.isEmpty())
            image = builtPixels(artwork, source).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (warnsOfMissingPixels())
            qWarning("Lumivo: the build drew no pixels of %s at %dx%d (resources/artwork-sizes.txt); %s",
                     qPrintable(artwork), size.width(), size.height(),
                     source.isEmpty()
                         ? "nor at any other size"
                         : qPrintable(QStringLiteral("scaled from %1x%2").arg(source.width()).arg(source.height())));
    }
    const qsizetype cost = std::max<qsizetype>(1, image.sizeInBytes() / 1024);
    if (cost <= made.maxCost() / 4)
        made.insert(name, new QImage(image), cost);
    return image;
}

// LUMIVO_ARTWORK_PIXELS, read at the first picture.
bool pixelsFromEnvironment()
{
    static const bool taken = [] {
        const QString file = qEnvironmentVariable("LUMIVO_ARTWORK_PIXELS");
        return !file.isEmpty() && QResource::registerResource(file);
    }();
    return taken;
}

bool& pixelsAsked()
{
    static bool asked = false;
    return asked;
}

bool fromPixels() { return !haveSvg || pixelsAsked() || pixelsFromEnvironment(); }

// The device pixels that the painter puts `rect` on, rounded as the build
// rounds the sizes it draws.
QSize deviceSize(const QPainter& painter, const QRectF& rect)
{
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
    return (painter.worldTransform().mapRect(rect).size() * ratio).toSize();
}

#ifdef LUMIVO_HAVE_SVG
// Where the painter puts the artwork on whole device pixels, one to one, the
// build's pixels look as drawing the SVG there would (to a shade at the edges):
// the first window's logo is blitted so.
QImage blittedFor(const QPainter& painter, const QString& artwork, const QRectF& rect)
{
    if (!artwork.startsWith(QLatin1String(":/")) || painter.worldTransform().type() > QTransform::TxTranslate
        || !painter.device() || painter.device()->devicePixelRatio() != 1.0)
        return {};
    const QRect whole = rect.toRect();
    if (QRectF(whole) != rect || whole.isEmpty())
        return {};
    const QPointF offset = painter.worldTransform().map(QPointF(0, 0));
    if (offset != QPointF(offset.toPoint()))
        return {};
    // Looked up once per artwork and size, found or not.
    static QHash<QString, QImage> images;
    const QString name = pixelsName(artwork, whole.size());
    auto found = images.constFind(name);
    if (found == images.constEnd())
        found = images.insert(name, builtPixels(artwork, whole.size()));
    return *found;
}

QSvgRenderer* parsed(const QString& artwork)
{
    // Each artwork is parsed once; repaints reuse it.
    static QHash<QString, std::shared_ptr<QSvgRenderer>> renderers;
    std::shared_ptr<QSvgRenderer>& renderer = renderers[artwork];
    if (!renderer)
        renderer = std::make_shared<QSvgRenderer>(artwork);
    return renderer->isValid() ? renderer.get() : nullptr;
}

void drawSvg(QPainter& painter, const QString& artwork, const QRectF& rect)
{
    const QImage pixels = blittedFor(painter, artwork, rect);
    if (!pixels.isNull())
        painter.drawImage(rect.topLeft(), pixels);
    else if (QSvgRenderer* renderer = parsed(artwork))
        renderer->render(&painter, rect);
}

QSize svgSize(const QString& artwork)
{
    QSvgRenderer* renderer = parsed(artwork);
    return renderer ? renderer->defaultSize() : QSize();
}
#else
void drawSvg(QPainter&, const QString&, const QRectF&) {}
QSize svgSize(const QString&) { return {}; }
#endif

} // namespace

void drawArtwork(QPainter& painter, const QString& artwork, const QRectF& rect)
{
    if (artwork.isEmpty() || rect.isEmpty())
        return;
    const QSize device = deviceSize(painter, rect);
    QMutexLocker locked(&artworkLock());
    note(artwork, painter.worldTransform().mapRect(rect).size().toSize());
    if (!isSvg(artwork)) {
        locked.unlock();
        const QImage image(artwork);
        if (!image.isNull()) {
            painter.save();
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(rect, image);
            painter.restore();
        }
        return;
    }
    if (!fromPixels()) {
        drawSvg(painter, artwork, rect);
        return;
    }
    if (device.isEmpty())
        return;
    const QImage pixels = pixelsAt(artwork, device);
    locked.unlock();
    // The pixels of exactly the device size, one for one: where the rectangle
    // ends on a fraction of a pixel, that fraction of the last is left out.
    painter.drawImage(rect, pixels);
}

QImage artworkImage(const QString& artwork, const QSize& devicePixels)
{
    if (artwork.isEmpty() || devicePixels.isEmpty())
        return {};
    QImage image(devicePixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawArtwork(painter, artwork, QRectF(QPointF(0, 0), QSizeF(devicePixels)));
    return image;
}

QSize artworkSize(const QString& artwork)
{
    if (artwork.isEmpty())
        return {};
    if (!isSvg(artwork))
        return QImageReader(artwork).size();
    const QMutexLocker locked(&artworkLock());
    if (!fromPixels())
        return svgSize(artwork);
    QSize largest;
    for (const QSize& size : builtSizes(artwork))
        if (largest.isEmpty() || area(size) > area(largest))
            largest = size;
    return largest;
}

bool drawArtworkFromPixels(const QString& file)
{
    const QMutexLocker locked(&artworkLock());
    if (!QResource::registerResource(file))
        return false;
    pixelsAsked() = true;
    return true;
}

void recordArtworkRequests(bool on)
{
    const QMutexLocker locked(&artworkLock());
    record() = Record {on, {}};
}

QList<ArtworkRequest> artworkRequests()
{
    const QMutexLocker locked(&artworkLock());
    return record().requests;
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
