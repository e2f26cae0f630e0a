/*
 * Paints one rounded rectangle as a widget. The setters only store values and ask for a repaint,
 * and the paint event reads them afresh, so they can be called in any order.
 */
#include "editor/Shape.h"

#include <QLinearGradient>
#include <QPainter>

namespace editor {

Shape::Shape(QColor fill, QWidget* parent) : QWidget(parent), fill_(fill) {}

void Shape::setGradient(QColor from, QColor to, Qt::Orientation direction)
{
    from_ = from;
    to_ = to;
    direction_ = direction;
    update();
}

void Shape::setStroke(QColor stroke, qreal width)
{
    stroke_ = stroke;
    strokeWidth_ = width;
    update();
}

void Shape::setRadius(qreal radius)
{
    radius_ = radius;
    update();
}

void Shape::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal inset = strokeWidth_ / 2;
    // A pen is centred on its path, so half the stroke comes off each side: a stroke of 2 insets
    // by 1 and is not clipped.
    const QRectF area = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // A valid start colour makes the gradient win over the fill.
    if (from_.isValid()) {
        QLinearGradient gradient(0, 0, direction_ == Qt::Horizontal ? width() : 0,
                                 direction_ == Qt::Horizontal ? 0 : height());
        gradient.setColorAt(0, from_);
        gradient.setColorAt(1, to_);
        painter.setBrush(gradient);
    } else {
        painter.setBrush(fill_);
    }
    if (strokeWidth_ > 0)
        painter.setPen(QPen(stroke_, strokeWidth_));
    else
        painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(area, radius_, radius_);
}

} // namespace editor
