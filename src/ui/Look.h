#pragma once
// The program's palette and its one type face, named once for every window.
#include <QColor>
#include <QFont>
#include <QString>

namespace ui::look {

// Top of the working windows' gradient (card editors, collection windows).
inline constexpr QRgb workingTop = 0xFF427AA8;
// Steel blue: the access windows' gradient and the editors' separator strip.
inline constexpr QRgb steelBlue = 0xFF4682B4;
// The blue bars of the card editors: collection name and status line.
inline constexpr QRgb barBlue = 0xFF3030DD;
// Dark blue ink of captions and buttons.
inline constexpr QRgb navyInk = 0xFF0B2E59;

inline QColor colour(QRgb rgb) { return QColor::fromRgba(rgb); }
// "#RRGGBB", for style sheets.
inline QString css(QRgb rgb) { return QColor::fromRgba(rgb).name(QColor::HexRgb); }
// A label's style: its ink on a transparent background.
inline QString labelStyle(QRgb ink)
{
    return QStringLiteral("color: %1; background: transparent;").arg(css(ink));
}

// Verdana, falling back on the system's sans serif where it is not installed.
inline QFont verdana(int points, bool bold = false)
{
    QFont font(QStringLiteral("Verdana"), points);
    font.setBold(bold);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

} // namespace ui::look
