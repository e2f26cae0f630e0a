#pragma once
// The small controls every dialog builds the same way: text buttons, labels
// and pictures, named with their fixed names and placed on the design grid.
#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

namespace ui {

class Picture;

namespace kit {

// A dialog's text buttons come in two looks: the main command of a row (a blue
// gradient) and the others (a light one); both get a gold border under the
// pointer and on focus.
enum class ButtonRole { Main, Other };

// A text button with the hand cursor. Enter presses a button only while it has
// the focus: no button is a dialog's default, so Enter in a box runs nothing.
QPushButton* button(QWidget* parent, const QString& name, const QString& text, const QRect& geometry,
                    ButtonRole role = ButtonRole::Main, int points = 11);

// A plain-text label in Verdana, in `ink` on a transparent background.
QLabel* label(QWidget* parent, const QString& name, const QString& text, const QRect& geometry, int points, bool bold,
              QRgb ink, bool wordWrap = false);

// A picture of our artwork (SVG or bitmap resource).
Picture* picture(QWidget* parent, const QString& name, const QString& artwork, const QRect& geometry);

} // namespace kit
} // namespace ui
