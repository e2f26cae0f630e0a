#pragma once
// How a catalogue's values read as a card's: a year out of a date, the minutes
// of a running time, a date of loan, a list written as one text, and a cast
// written as one text. Each reads only the forms that cannot be mistaken and
// leaves any other value as it was written. Also the bounds of a value and of
// an entry, which every catalogue's reader keeps.
#include "exchange/CatalogueSource.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace exchange {

// What any real catalogue stays below: a value (a plot, a cast) of more
// characters than this, or an entry holding more in all, is refused as too
// large rather than held.
inline constexpr qsizetype maxCatalogueValueChars = 1 << 20;
inline constexpr qint64 maxCatalogueEntryChars = qint64(16) << 20;
// What each value costs an entry besides its characters, so that millions of
// empty ones are bounded too.
inline constexpr qint64 catalogueValueCost = 8;

// The year of four digits that a date gives ("12/05/1994", "1994-05-12",
// "05/1994", "1994"), or the value trimmed as written.
QString catalogueYear(const QString& value);

// A running time as minutes in digits ("120", "120 min", "2h 05", "2 h",
// "1:45", "1:45:00"), or the value trimmed as written.
QString catalogueMinutes(const QString& value);

// A day written day first ("12/05/1994", "12-05-1994", "12.05.1994") or year
// first ("1994-05-12"); invalid when the value is neither or names no day.
QDate catalogueDate(const QString& value);

// The values of a list written as one text, cut at any of `separators`, each
// trimmed, the empty ones left out.
QStringList splitValues(const QString& text, QStringView separators);

// The actors of a cast written as one text: one a line, or several on a line
// between commas; "Name (Role)", "Name (as Role)" and "Name ... Role" give
// the role. A comma inside parentheses belongs to the role.
QList<CastMember> castFromText(const QString& text);

} // namespace exchange
