#pragma once
// The list report "Riepilogo dati" of the search and filmography windows: a
// title, every list line in a fixed-pitch font without wrapping, and the
// footer with the print date, on A4 landscape pages, the lines running on over
// as many pages as they need.
#include <QString>
#include <QStringList>

class QWidget;

namespace output {

// Shows the print dialog, then prints; false when cancelled or failed.
bool printListReport(QWidget* parent, const QString& title, const QStringList& lines);

} // namespace output
