#pragma once
// The three kinds of archive and what names each on disk and towards the windows
// that serve it: one row per kind, kept with the rest of the program folder's
// files in Catalogue.cpp and read by every place that builds a path, a photo
// name or a caller word, so that no name is spelled twice.
#include "storage/Catalogue.h"
#include "storage/PhotoStore.h"
#include "storage/RecordLayout.h"

#include <QString>
#include <optional>

namespace storage {

struct ArchiveIdentity {
    ArchiveKind kind = ArchiveKind::Dvd;
    const RecordLayout* layout = nullptr;
    // One archive per collection name (the DVD collections): the name leads the
    // file name and every photo name. Otherwise one archive of its kind, no name.
    bool perCollection = false;
    QString fileName; // after the collection name: ".dvd"; the whole name: "Archivio_Attori.pro"
    QString photoFolder; // under the program folder: "Collezione_DVD", "Anagrafica"
    QString photoPrefix; // after the collection name, before the position: "_Foto_", "Scheda_Attore_"
    QString filmographyPrefix; // before the card number and ".pro": "Filmografia_Attore_"; empty: no filmographies
    QString callerWord; // what the editor of this kind writes into a partner's lblMemory

    // The archive file's name in the program folder: the collection name as it
    // is + fileName (nothing before it for the person archives).
    QString archiveFileName(const QString& collectionName = QString()) const;
    // The photos of the archive; the collection name exactly as its file carries it.
    PhotoNaming photoNaming(const QString& collectionName = QString()) const;
    // Full path of the filmography file of card `position`.
    QString filmographyPath(qint64 position) const;
};

const ArchiveIdentity& archiveIdentity(ArchiveKind kind);
// The kind whose editor goes by this caller word; nullopt for any other word ("avvio").
std::optional<ArchiveKind> archiveKindOfCallerWord(const QString& word);

} // namespace storage
