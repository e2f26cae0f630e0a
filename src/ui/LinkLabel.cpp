/*
 * Shows text as a link and turns left-button events into signals: a press gives mouseDown, its
 * release gives mouseUp and then, if the pointer is still inside the label, clicked.
 */
#include "ui/LinkLabel.h"

#include <QMouseEvent>

namespace ui {

LinkLabel::LinkLabel(const QString& text, const QString& family, int pointSize, QWidget* parent) : QLabel(text, parent)
{
    QFont font(family, pointSize);
    font.setUnderline(true);
    setFont(font);
    setCursor(Qt::PointingHandCursor);
    setColour(linkColour);
}

void LinkLabel::setColour(QRgb colour)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, QColor::fromRgba(colour));
    setPalette(p);
}

QColor LinkLabel::colour() const { return palette().color(QPalette::WindowText); }

void LinkLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        pressed_ = true;
        emit mouseDown();
    }
    QLabel::mousePressEvent(event);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // pressed_ ties the release to a press that began here; a release dragged outside still ends
    // the press but gives no click.
    if (event->button() == Qt::LeftButton && pressed_) {
        pressed_ = false;
        emit mouseUp();
        if (rect().contains(event->position().toPoint()))
            emit clicked();
    }
    QLabel::mouseReleaseEvent(event);
}

} // namespace ui
