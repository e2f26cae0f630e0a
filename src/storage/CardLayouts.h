#pragma once
// The three record layouts of the archives. The names of their files and photos
// are in ArchiveKinds.h.
#include "storage/RecordLayout.h"

#include <QString>

namespace storage {

const RecordLayout& dvdCardLayout(); // 26 fields, 3816 bytes
const RecordLayout& personCardLayout(); // 32 fields, 5793 bytes (actors and directors)
const RecordLayout& filmographyLayout(); // 5 fields, 143 bytes
// The filmography's fourth field: the director of an actor's film, the leading
// actor of a director's film. Its name in the layout is "txtRegista".
inline constexpr int filmographyPersonField = 3;

} // namespace storage
