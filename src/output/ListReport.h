#pragma once
// The list report "Riepilogo dati" of the search and filmography windows: a
// title, every list line in a fixed-pitch font without wrapping, and the
// footer with the print date, on A4 landscape pages, the lines running on over
// as many pages as they need.
#include <QString>
#include <QStringList>

class QWidget;

namespace output {

// Shown when the list could not be printed (the printer refused the page, could
// not be drawn on or reported an error).
inline const QString listReportFailure =
    QStringLiteral("Attenzione: si è verificato un errore durante la stampa. Verificare la stampante e riprovare.");

// Shows the print dialog, offering the report's pages as its range, then prints
// the pages chosen there. A failure is told to the user with listReportFailure
// before this returns; false when cancelled or failed.
bool printListReport(QWidget* parent, const QString& title, const QStringList& lines);

} // namespace output
