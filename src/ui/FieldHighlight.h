#pragma once
// The two field highlights of the program's windows.
//
// Kind A (card editors, filmographies, collection creation): every text box is
// drawn on an alice-blue rectangle with a sky-blue stroke, yellow while it has
// the focus.
//
// Kind B (access windows, searches): a yellow frame behind the box, named
// "eff..." and hidden, is shown while the box has the focus.
#include <QColor>

class QLineEdit;
class QWidget;

namespace ui {

inline constexpr QRgb highlightStroke = 0xFF87CEEB;
inline constexpr QRgb highlightFill = 0xFFF0F8FF;
inline constexpr QRgb highlightFocus = 0xFFFFFF00;

// Applies kind A to one text box.
void applyHighlightA(QLineEdit* box);
// Applies kind A to every QLineEdit under root.
void applyHighlightAToAll(QWidget* root);

// Binds kind B: frame is shown when box gains the focus and hidden when it loses it.
void bindHighlightB(QLineEdit* box, QWidget* frame);

} // namespace ui
