#pragma once
// The three record layouts of the archives and the archive descriptors: file
// names, record sizes and photo naming.
#include "storage/RecordLayout.h"

#include <QString>

namespace storage {

const RecordLayout& dvdCardLayout();         // 26 fields, 3816 bytes
const RecordLayout& personCardLayout();      // 32 fields, 5793 bytes (actors and directors)
const RecordLayout& filmographyLayout();     // 5 fields, 143 bytes
// The filmography's fourth field: the director of an actor's film, the leading
// actor of a director's film. Its name in the layout is "txtRegista".
inline constexpr int filmographyPersonField = 3;

inline const QString actorArchiveFile = QStringLiteral("Archivio_Attori.pro");
inline const QString directorArchiveFile = QStringLiteral("Archivio_Registi.pro");
inline const QString dvdPhotoFolder = QStringLiteral("Collezione_DVD");
inline const QString personPhotoFolder = QStringLiteral("Anagrafica");
inline const QString attachmentFolder = QStringLiteral("Documenti_Allegati");
inline const QString collectionExtension = QStringLiteral(".dvd");

} // namespace storage
