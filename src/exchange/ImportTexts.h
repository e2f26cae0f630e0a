#pragma once
// The import's own texts, quoted once: the faults of a file, the summary
// shown before the import, and the report after it. The windows show them,
// the list report prints them, the command line writes them out.
#include "exchange/ImportPlan.h"
#include "exchange/SourceFault.h"

#include <QString>
#include <QStringList>

namespace exchange {

// "Attenzione: ..." naming the file (its name without folder) and where in it
// the fault lies.
QString faultText(const SourceFault& fault, const QString& fileName);

// The same for another program's catalogue: its XML faults by line (and the
// zip's member), a catalogue of something other than films.
QString catalogueFaultText(const SourceFault& fault, const QString& fileName);

// The lines of the summary (before: "saranno create", what will be cut...) or
// of the report (after: what was made, cut, replaced, skipped). Each line is
// one paragraph; a line starting with two blanks belongs to the one above it.
QStringList summaryLines(const ImportCounts& counts, const ImportTarget& target, const ColumnMapping& mapping);
QStringList reportLines(const ImportCounts& counts, const ImportTarget& target, const ColumnMapping& mapping);
// The same for a catalogue: the fields without a place, the photos, the loans.
QStringList catalogueSummaryLines(const ImportCounts& counts, const ImportTarget& target, bool othersToNotes);
QStringList catalogueReportLines(const ImportCounts& counts, const ImportTarget& target, bool othersToNotes);

// "Sono state importate N schede nella collezione «NOME»." (the singular for one card).
QString importedText(qint64 cards, const QString& collection);

// The mapping window's word for a column that goes nowhere: "non importare".
QString notImportedText();

} // namespace exchange
