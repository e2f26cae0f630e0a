#include "editor/Shape.h"

#include <QLinearGradient>
#include <QPainter>

namespace editor {

Shape::Shape(QColor fill, QWidget* parent) : QWidget(parent), fill_(fill) {}

void Shape::setGradient(QColor top, QColor bottom)
{
    top_ = top;
    bottom_ = bottom;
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
    const QRectF area = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    if (top_.isValid()) {
        QLinearGradient gradient(0, 0, 0, height());
        gradient.setColorAt(0, top_);
        gradient.setColorAt(1, bottom_);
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
