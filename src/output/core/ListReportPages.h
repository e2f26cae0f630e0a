#pragma once
// The pages of the list report "Riepilogo dati": A4 landscape, 10 mm margins;
// on every page the title band at the top and the footer band with the print
// date at the bottom; between them the list lines in a fixed-pitch font, one
// per row, never wrapped, running on over as many pages as they need.
#include "output/core/PageModel.h"

#include <QDate>

namespace output {

namespace listreport {
inline constexpr double pageWidth = 297; // mm, landscape
inline constexpr double pageHeight = 210; // mm
inline constexpr double margin = 10; // mm
inline constexpr double titleHeight = 8; // mm
inline constexpr double footerHeight = 7; // mm
inline constexpr double gap = 3; // mm between the bands and the lines
inline constexpr double linePitch = 12.822 * 25.4 / 96; // one list line: 12.822 px at 96 dpi
// How many list lines fit between the title and the footer of one page.
int linesPerPage();
} // namespace listreport

inline const QString listReportName = QStringLiteral("Riepilogo dati");

// The footer text: "Stampa eseguita in data " and the date as dd/mm/yyyy.
QString listReportFooter(const QDate& date);

// Every page of the report; an empty list still gives one page with its title and footer.
QList<Page> listReportPages(const QString& title, const QStringList& lines, const QDate& printDate);

} // namespace output
