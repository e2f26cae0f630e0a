#pragma once
// The one-page A4 portrait sheet of a card: a heading, the card's photo and a
// grid of labelled boxes. A sheet layout is plain data (each box is one row of
// a table, in millimetres from the top-left corner of the printable area);
// cardSheetPage() turns a layout and the card's values into a page model.
#include "output/core/PageModel.h"

#include <functional>

namespace output {

// A memo of its own: a line of small black text, or a title on a royal-blue strip.
struct SheetHeading {
    QString memo; // the memo's name
    QString source; // the editor control whose text it receives
    QRectF rect; // mm, printable area
    double pointSize = 12;
    bool onStrip = false; // white and centred on a royal-blue strip; otherwise black, left-aligned
};

// A labelled box: a royal-blue heading strip with its caption and, below it,
// the outlined value box. The value memo is named after its source text box.
struct LabelledBox {
    double x = 0, y = 0, width = 0; // mm, printable area: the strip's top-left corner and width
    QString caption;
    QString source;
    bool centred = false;
};

struct CardSheetLayout {
    QList<SheetHeading> headings;
    QString photoName; // the picture object: "imgLogo"
    QRectF photoBox; // mm, printable area
    QList<LabelledBox> boxes;
};

namespace cardsheet {
inline constexpr double pageWidth = 210; // A4 portrait, mm
inline constexpr double pageHeight = 297;
inline constexpr double margin = 10;
inline constexpr double stripHeight = 4.8;
inline constexpr double valueOffset = 5; // from the strip's top to the value box's top
inline constexpr double valueHeight = 6;
inline constexpr double memoInset = 1; // memos sit 1 mm in from each side of their strip or box
inline constexpr double captionPoints = 8;
inline constexpr double valuePoints = 8;
inline const QColor royalBlue {0x41, 0x69, 0xE1};

// Names of a box's objects besides its value memo, made from the source box name.
QString stripName(const LabelledBox& box); // "shpRegista"
QString captionName(const LabelledBox& box); // "lblRegista"
QString frameName(const LabelledBox& box); // "boxRegista"
} // namespace cardsheet

// The sheet with the values that valueOf gives for each source, trimmed, and the
// photo fitted into its box.
Page cardSheetPage(const CardSheetLayout& layout, const std::function<QString(const QString& source)>& valueOf,
                   const QImage& photo);

} // namespace output
