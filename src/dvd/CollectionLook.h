#pragma once
// The look shared by the two collection windows: the instructions banner with
// its heading and three lines, the white card that holds the controls, the
// green command pictures and the help icon.
#include <QRect>
#include <QStringList>

class QWidget;
namespace ui {
class Picture;
class PictureButton;
} // namespace ui

namespace dvd::look {

inline constexpr int panelWidth = 960;

// The banner "icoIstruzioni": heading and lines are labels on the artwork, so
// their texts stay exactly as written.
ui::Picture* makeInstructions(QWidget* panel, const QString& heading, const QStringList& lines);
// A white card behind the controls, of the given size and artwork.
ui::Picture* makeCard(QWidget* panel, const QString& artwork, const QRect& geometry);
// A command picture; text is what the artwork reads (kept for accessibility and tests).
ui::PictureButton* makeCommand(QWidget* panel, const QString& name, const QString& artwork, const QString& text,
                               const QRect& geometry);
// The help icon "imgGuida" in the panel's top right corner.
ui::PictureButton* makeHelpIcon(QWidget* panel);

} // namespace dvd::look
