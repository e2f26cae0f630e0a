#pragma once
// What a table is imported into: the card layout, and for each field that a
// column may fill the names a header gives it. Plain data, written once beside
// the archive's own export columns (dvd/DvdImport.cpp).
#include "exchange/CatalogueSource.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace storage {
class RecordLayout;
}

namespace exchange {

struct ImportField {
    QString field; // the layout's field: "txtTitolo"
    QString label; // what the mapping window and the report call it: "Titolo film"
    // The headers that name this field, compared without letter case, accents,
    // blanks at either end and a closing colon. The first is the program's own
    // export header.
    QStringList names;
};

struct ImportTarget {
    const storage::RecordLayout* layout = nullptr;
    QList<ImportField> fields; // in the order the export writes them
    QString requiredField; // a row whose value here is blank is skipped: "txtTitolo"
    QString notesField; // where the values of columns without a field go: "txtNote"
    // Per CardRole, the field a catalogue's values of that role fill: the one
    // fixed mapping of every catalogue format. An empty name sends the role's
    // values to the notes, by the role's label in roleLabels.
    std::array<QString, cardRoleCount> roleFields;
    std::array<QString, cardRoleCount> roleLabels;
};

} // namespace exchange
