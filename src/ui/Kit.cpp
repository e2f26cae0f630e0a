/*
 * Builds buttons, labels and pictures with a name, position and common look already set. The
 * parent given owns the new control, so callers may keep the pointer but need not delete it. Under
 * a parent that is already visible, the control must be shown explicitly.
 */
#include "ui/Kit.h"

#include "ui/Look.h"
#include "ui/PictureButton.h"

#include <QLabel>
#include <QPushButton>

namespace ui::kit {

QPushButton* button(QWidget* parent, const QString& name, const QString& text, const QRect& geometry, ButtonRole role,
                    int points)
{
    // In a button's text '&' marks a shortcut letter; "&&" shows a single one.
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setGeometry(geometry);
    b->setCursor(Qt::PointingHandCursor);
    b->setFont(look::verdana(points, true));
    b->setAutoDefault(true);
    b->setDefault(false);
    b->setStyleSheet(look::buttonStyle(role == ButtonRole::Main));
    return b;
}

QLabel* label(QWidget* parent, const QString& name, const QString& text, const QRect& geometry, int points, bool bold,
              QRgb ink, bool wordWrap)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    // Text with markup characters, such as "<b>", appears as typed instead of being taken for rich
    // text.
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(geometry);
    l->setFont(look::verdana(points, bold));
    l->setStyleSheet(look::labelStyle(ink));
    l->setWordWrap(wordWrap);
    return l;
}

Picture* picture(QWidget* parent, const QString& name, const QString& artwork, const QRect& geometry)
{
    auto* p = new Picture(artwork, parent);
    p->setObjectName(name);
    p->setGeometry(geometry);
    return p;
}

} // namespace ui::kit
