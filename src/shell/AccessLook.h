#pragma once
// The look shared by the access window and the password-change window: fixed
// size, centred, no title-bar buttons, steel blue to white, masked boxes in
// Verdana 14 bold, each with its yellow frame behind it.
class QLabel;
class QLineEdit;
class QPushButton;
class QString;
class QRect;
class QWidget;

namespace ui {
class Form;
}

namespace accesslook {

void styleWindow(ui::Form* window, const QString& caption, int width, int height);
QLabel* caption(QWidget* parent, const char* name, const QString& text, const QRect& geometry);
// The frame is made first so that the box lies above it.
QLineEdit* passwordBox(QWidget* parent, const char* name, const char* frameName, const QRect& geometry);
QPushButton* button(QWidget* parent, const char* name, const QString& text, const QRect& geometry, bool primary);
void logo(QWidget* parent, const QRect& geometry);

} // namespace accesslook
