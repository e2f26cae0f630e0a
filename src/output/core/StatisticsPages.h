#pragma once
// The printed statistics of a DVD collection: A4 portrait pages with the title
// band at the top and the footer band with the print date at the bottom, and
// between them the sections one under the other, the counts as bar charts
// (the value's name, a bar as long as its count is against the section's
// largest, the number beside it). Sections run on over as many pages as they
// need; a row is never split and a heading never ends a page.
#include "output/core/CollectionStatistics.h"
#include "output/core/PageModel.h"

#include <QDate>

namespace output {

namespace statisticssheet {
inline constexpr double pageWidth = 210; // mm, portrait
inline constexpr double pageHeight = 297; // mm
inline constexpr double margin = 10; // mm
inline constexpr double titleHeight = 8; // mm
inline constexpr double footerHeight = 7; // mm
inline constexpr double gap = 3; // mm between the bands and the sections
inline constexpr double bodyTop = margin + titleHeight + gap;
inline constexpr double bodyBottom = pageHeight - margin - footerHeight - gap;
inline constexpr double headingHeight = 8; // mm, a section's heading
inline constexpr double lineHeight = 5; // mm, a line of text
inline constexpr double rowPitch = 4.6; // mm, one bar row
inline constexpr double nameWidth = 62; // mm, the value's name at the left margin
inline constexpr double barLeft = 74; // mm from the sheet's left edge
inline constexpr double barAreaWidth = 96; // mm, the bar of the section's largest count
inline constexpr double barHeight = 3; // mm, centred in its row
inline constexpr double shortestBar = 0.3; // mm, so that a count of one among thousands still shows
inline constexpr double numberGap = 1.5; // mm between a bar's end and its number
inline constexpr double numberWidth = 22; // mm
inline const QColor barColour {0x2A, 0x6F, 0xB0};
} // namespace statisticssheet

inline const QString statisticsSheetName = QStringLiteral("Statistiche della collezione");

// Every page of the statistics sheet of `collectionName`, the sections in this
// order: "Schede", "Generi", "Decenni", "Nazioni", "Registi con più film",
// "Protagonisti con più film", "Durata e prezzo", "Prestiti". The objects are
// named after their section and rank: "titGeneri" (the heading), "txtGeneri3",
// "barGeneri3", "numGeneri3" (the third row), "txtSenzaGeneri", "txtNessunGeneri";
// "txtSchede", "txtDurata", "txtPrezzo", "txtPrestiti"; "txtTitolo" and
// "txtPagina" on their bands "shpTitolo" and "shpPagina". An archive with no
// cards gives one page with its title, "Nessuna scheda nella collezione." and footer.
QList<Page> statisticsPages(const CollectionStatistics& statistics, const QString& collectionName,
                            const QDate& printDate);

// The texts of the totals section, the same in the window and on the sheet:
// "Durata totale: 1.234 ore e 5 minuti (9.800 schede; 200 senza una durata leggibile, 15 senza durata)".
QString runningTimeText(const NumberTotal& minutes);
// "Prezzo totale: 12.345,67 € (9.800 schede; 3 senza un prezzo leggibile)".
QString priceText(const NumberTotal& price);
// "DVD in prestito: 12, di cui 3 scaduti", or "Nessun DVD in prestito".
QString loansText(qint64 lentNow, qint64 overdue);

} // namespace output
