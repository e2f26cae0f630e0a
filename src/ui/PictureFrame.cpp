/*
 * Keeps an image at its own size and, at each repaint, scales it into the largest centred
 * rectangle of the same proportions.
 */
#include "ui/PictureFrame.h"

#include <QPainter>

namespace ui {

PictureFrame::PictureFrame(QWidget* parent) : ClickArea(parent) {}

void PictureFrame::setImage(const QImage& image)
{
    image_ = image;
    update();
}

void PictureFrame::clear() { setImage(QImage()); }

QRect fitKeepingProportions(const QSize& picture, const QRect& frame)
{
    // An empty picture or frame gives an empty rectangle, which callers can test for.
    if (picture.isEmpty() || frame.isEmpty())
        return {};
    const QSize scaled = picture.scaled(frame.size(), Qt::KeepAspectRatio);
    // A 400 by 200 picture in a 100 by 100 frame scales to 100 by 50 and starts 25 pixels down.
    return QRect(frame.x() + (frame.width() - scaled.width()) / 2, frame.y() + (frame.height() - scaled.height()) / 2,
                 scaled.width(), scaled.height());
}

void PictureFrame::paintEvent(QPaintEvent*)
{
    if (image_.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(fitKeepingProportions(image_.size(), rect()), image_);
}

} // namespace ui
