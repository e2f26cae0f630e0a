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
    const QString collection = trimmed(name);
    return {ArchiveKind::Dvd, trimmed(path), &dvdCardLayout(), PhotoNaming::dvdCollection(collection), collection};
}

} // namespace storage
