#pragma once
// A new collection made from a table: the columns window (unless the file is
// the program's own export), the summary, the import itself, then what it
// made is told and reported. Another program's film catalogue needs no
// columns window: its summary offers the one choice it has. The caller has chosen the file and the
// collection's name; it words the refusals that are the collection's own.
#include "exchange/ImportTarget.h"

#include <QString>

class QWidget;

namespace output {

struct ImportResult {
    enum class Kind {
        Done, // the collection is written, told and reported: path is its file
        Cancelled, // Annulla at some step: nothing was written
        Unreadable, // the file could not be read as a table; the user has been told
        Exists, // a file lies at the collection's path: it is untouched
        WriteFailed, // the collection could not be written: error holds the system's words
    };
    Kind kind = Kind::Cancelled;
    QString path;
    QString error;
};

// Runs the import's windows over `owner`, from the table at `source` into a
// new archive at `collectionPath`, named `collectionName` in what is shown.
ImportResult importCollection(QWidget* owner, const exchange::ImportTarget& target, const QString& source,
                              const QString& collectionPath, const QString& collectionName);

} // namespace output
