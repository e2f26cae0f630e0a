#pragma once
// One archive as every window that works on it sees it: the file, its record
// layout and the naming of its photos, resolved once by the card editor and
// handed to the partner windows (search, export, slide show...). Made from the
// identity of its kind.
#include "storage/ArchiveKinds.h"

#include <QString>
#include <array>

namespace storage {

struct Archive {
    ArchiveKind kind = ArchiveKind::Dvd;
    QString path; // full path of the archive file
    const RecordLayout* layout = nullptr; // the card layout of its records
    PhotoNaming photos; // where the photo of a position lives
    QString collectionName; // the DVD collection's name, trimmed (for titles); empty for people

    // The one archive of a kind that has no collections (actors, directors), under the program folder.
    static Archive ofKind(ArchiveKind kind);
    static Archive actors() { return ofKind(ArchiveKind::Actors); }
    static Archive directors() { return ofKind(ArchiveKind::Directors); }
    // A DVD collection: its file's full path and its name (the file name without ".dvd").
    static Archive dvdCollection(const QString& path, const QString& name);
};

// The three attached files of a card and their descriptions (the record fields
// lblFile01..03 and lblDesc01..03), trimmed.
struct AttachmentSlots {
    std::array<QString, 3> files;
    std::array<QString, 3> descriptions;
    bool operator==(const AttachmentSlots&) const = default;
};

} // namespace storage
