#pragma once
// The libraries of the running process, as the system's loader sees them:
// on Linux through dlopen without loading (RTLD_NOLOAD) and the link map; on
// Windows through the module handles of the process.
#include <QString>

namespace testsupport {

// The file a library of the process was loaded from, by the name it was
// loaded under; empty when no such library is loaded.
QString loadedFrom(const QString& fileName);

// The file name a library called `stem` has on this system
// ("libstem.so" on Linux, "stem.dll" on Windows).
QString libraryFileName(const QString& stem);

} // namespace testsupport
