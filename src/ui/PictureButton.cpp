#include "ui/PictureButton.h"

#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>

#include <memory>

namespace ui {

void drawArtwork(QPainter& painter, const QString& artwork, const QRectF& rect)
{
    if (artwork.isEmpty())
        return;
    if (artwork.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        // Each artwork is parsed once; repaints reuse it.
        static QHash<QString, std::shared_ptr<QSvgRenderer>> parsed;
        std::shared_ptr<QSvgRenderer>& renderer = parsed[artwork];
        if (!renderer)
            renderer = std::make_shared<QSvgRenderer>(artwork);
        if (renderer->isValid())
            renderer->render(&painter, rect);
        return;
    }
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

void ClickArea::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit clicked();
    QWidget::mousePressEvent(event);
}

} // namespace ui
