#pragma once
// Writes a new archive file from a table. The records go to a temporary file
// beside the target, under the program's marker (WholeFile.h), so that a kill
// leaves nothing that the next start does not sweep away; the file is synced
// and only then given the target's name, by a rename that never replaces: a
// failed, killed or cancelled import leaves no archive at all.
#include "exchange/ImportPlan.h"

#include <QString>
#include <QStringList>

namespace exchange {

struct ImportOutcome {
    enum class Result {
        Done,
        SourceFault, // the table could not be read to its end: fault tells where
        Exists, // a file took the target's name meanwhile: it is untouched
        WriteFailed, // the archive could not be written: error holds the system's words
        Cancelled,
    };
    Result result = Result::WriteFailed;
    ImportCounts counts;
    SourceFault fault;
    QString error;
};

struct ImportRequest {
    QString source; // the table's file
    QString target; // the new archive's full path
    // Files removed just before the archive takes its name: what an earlier
    // archive of that name left (its loans), which the new one must not take up.
    QStringList leftovers;
};

ImportOutcome importTable(const ImportRequest& request, const ImportTarget& target, const ColumnMapping& mapping,
                          const PassProgress& progress = {});

} // namespace exchange
