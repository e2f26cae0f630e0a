#pragma once
// The program's palette and its one type face, named once for every window.
#include <QColor>
#include <QFont>
#include <QString>

namespace ui::look {

// The windows' gradients.
// Top of the working windows' gradient (card editors, collection windows, the
// search, loan and filmography windows).
inline constexpr QRgb workingTop = 0xFF427AA8;
// Top of the hub's gradient.
inline constexpr QRgb hubTop = 0xFF408AB3;
// Steel blue: the access, zoom and slide show windows' gradient and the
// editors' separator strip.
inline constexpr QRgb steelBlue = 0xFF4682B4;
// Pale blue: the help, about and credits windows' gradient.
inline constexpr QRgb paleBlue = 0xFFBFD8EF;
// The export window's gradient, top and bottom.
inline constexpr QRgb exportTop = 0xFFEAF1FB;
inline constexpr QRgb exportBottom = 0xFFC4D6EE;

// The card editors.
// The blue bars: collection name and status line.
inline constexpr QRgb barBlue = 0xFF3030DD;
// The fill of the section that frames the card's sheet, and of the photo column.
inline constexpr QRgb sectionFill = 0xFFC8D6E3;
inline constexpr QRgb photoFill = 0xFFE0E9F1;
// The light blue outline of every tool-bar box.
inline constexpr QRgb toolBoxStroke = 0xFFB8CCE0;
// The captions of the grid's boxes.
inline constexpr QRgb gridCaptionInk = 0xFF1B3A5C;

// Inks.
// Dark blue ink of captions and buttons (and of the hub's site line).
inline constexpr QRgb navyInk = 0xFF0B2E59;
// Deep navy: the card position's figures and the filmography's texts.
inline constexpr QRgb deepNavy = 0xFF10305A;
// Headings and instructions on the working gradient's dark top.
inline constexpr QRgb white = 0xFFFFFFFF;
// The captions over the boxes of the search and loan windows.
inline constexpr QRgb captionInk = 0xFF1C3F5E;
// Counts and states: how many lines were found, whether a disc is lent.
inline constexpr QRgb darkCyan = 0xFF008B8B;
// What the user does next (choosing a line), an overdue loan, a help topic's title.
inline constexpr QRgb crimson = 0xFFDC143C;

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
