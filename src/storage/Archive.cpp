#include "storage/Archive.h"

#include "storage/ProgramFolder.h"
#include "storage/TextCodec.h"

namespace storage {

Archive Archive::ofKind(ArchiveKind kind)
{
    const ArchiveIdentity& identity = archiveIdentity(kind);
    return {kind, programPath(identity.archiveFileName()), identity.layout, identity.photoNaming(), {}};
}

Archive Archive::dvdCollection(const QString& path, const QString& name)
{
    const ArchiveIdentity& identity = archiveIdentity(ArchiveKind::Dvd);
    // The photos follow the name exactly as the file carries it; only the title is trimmed.
    return {ArchiveKind::Dvd, trimmed(path), identity.layout, identity.photoNaming(name), trimmed(name)};
}

} // namespace storage
