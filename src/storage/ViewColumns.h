#pragma once
// The columns the table of an archive shows, in their order, kept in a small
// text file of the program folder: "<name>.colonne" beside a DVD collection
// (it goes with the collection), "Colonne_Attori.ini" and
// "Colonne_Registi.ini" for the people. A backup takes them with the
// catalogue. The file reads
//   [Tabella]
//   Colonne=#,txtTitolo,txtRegista
// where "#" is the card's number.
#include "storage/Archive.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace storage {

// The name that stands for the card's number among the columns.
inline const QString cardNumberColumn = QStringLiteral("#");

QString viewColumnsPath(const Archive& archive);

// The columns named in the file, in order, each once; nullopt when there is no
// file, it cannot be read or it names none. Names are not checked against a
// layout here: the caller keeps those it knows.
std::optional<QStringList> readViewColumns(const QString& path);

// Replaces the file whole. False when it could not be written (the old file
// stays as it was).
bool writeViewColumns(const QString& path, const QStringList& columns);

} // namespace storage
