#include "storage/Archive.h"

#include "storage/CardLayouts.h"
#include "storage/ProgramFolder.h"
#include "storage/TextCodec.h"

namespace storage {

Archive Archive::actors()
{
    return {ArchiveKind::Actors, programPath(actorArchiveFile), &personCardLayout(), PhotoNaming::actors(), {}};
}

Archive Archive::directors()
{
    return {ArchiveKind::Directors, programPath(directorArchiveFile), &personCardLayout(), PhotoNaming::directors(),
            {}};
}

Archive Archive::dvdCollection(const QString& path, const QString& name)
{
    // The photos follow the name exactly as the file carries it; only the title is trimmed.
    return {ArchiveKind::Dvd, trimmed(path), &dvdCardLayout(), PhotoNaming::dvdCollection(name), trimmed(name)};
}

} // namespace storage
