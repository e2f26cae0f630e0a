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
inline QString labelStyle(QRgb ink) { return QStringLiteral("color: %1; background: transparent;").arg(css(ink)); }

// Verdana, falling back on the system's sans serif where it is not installed.
inline QFont verdana(int points, bool bold = false)
{
    QFont font(QStringLiteral("Verdana"), points);
    font.setBold(bold);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

// Courier New for list lines, whose columns line up only in a fixed-pitch face.
inline QFont fixedPitch(int points)
{
    QFont font(QStringLiteral("Courier New"), points);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

// The style of the text buttons of the dialogs: a blue gradient for the main
// command, a light one for the others, a gold border under the pointer and on focus.
inline QString buttonStyle(bool primary)
{
    const QString top = primary ? QStringLiteral("#2A6FB0") : QStringLiteral("#FFFFFF");
    const QString bottom = primary ? QStringLiteral("#0B2E59") : QStringLiteral("#DCE8F4");
    const QString ink = primary ? QStringLiteral("white") : QStringLiteral("#0B2E59");
    return QStringLiteral("QPushButton { color: %3; border: 1px solid #0B2E59; border-radius: 5px;"
                          " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2); }"
                          "QPushButton:hover { border: 2px solid #F2B233; }"
                          "QPushButton:focus { border: 2px solid #F2B233; }"
                          "QPushButton:disabled { color: #8A9BB0; border-color: #9FB3C8;"
                          " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #E8EEF4, stop:1 #CBD6E2); }")
        .arg(top, bottom, ink);
}

} // namespace ui::look
