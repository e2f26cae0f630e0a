#pragma once
// A text box that holds only what the archives can store: every change, typed,
// pasted, dropped or set, is passed through storage::fitCodePage, so an accented
// letter the code page lacks shows as its base letter and any other such
// character is not entered at all. What the box shows is what will be saved.
class QLineEdit;

namespace ui {

void acceptCodePageOnly(QLineEdit* box);

} // namespace ui
