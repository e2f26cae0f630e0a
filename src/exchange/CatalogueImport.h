#pragma once
// A new collection made from another program's film catalogue: its entries
// become cards by the target's fixed role fields, its pictures the cards'
// photos (as Carica foto makes them), its loans still out the collection's
// open loans. As with a table (Importer.h), the pass is made twice: once for
// the summary, where nothing is written, and once for the import, whose files
// all take their names only at its end, the collection's own last.
#include "exchange/Importer.h"
#include "storage/PhotoStore.h"

#include <QString>
#include <QStringList>

namespace exchange {

struct CatalogueRequest {
    QString source; // the catalogue's file
    QString target; // the new collection's full path
    QStringList leftovers; // removed before the collection takes its name (Importer.h)
    storage::PhotoNaming photos; // where the cards' photos go
    QString loans; // the new collection's loans file
    bool othersToNotes = true; // the values of fields with no place go to the notes
};

// Reads the whole catalogue and counts what an import would make of it; the
// pictures are looked at (are they there, do they start as a picture), not
// decoded, and nothing is written.
PlanResult planCatalogue(const CatalogueRequest& request, const ImportTarget& target,
                         const PassProgress& progress = {});

ImportOutcome importCatalogue(const CatalogueRequest& request, const ImportTarget& target,
                              const PassProgress& progress = {});

} // namespace exchange
