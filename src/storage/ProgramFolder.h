#pragma once
#include <QString>

namespace storage {
// The folder of the running executable, with a trailing separator: every data
// path starts from it. Tests point it at a temporary folder.
QString programFolder();
void setProgramFolder(const QString& folder);
// programFolder() + relative
QString programPath(const QString& relative);

// Every temporary file the program makes in its folders carries this marker at
// the start of its name, and only those files do: a copy that a crash left
// behind is recognised by it and removed at the next start, and no user file is
// ever taken for one. Hidden, and short, so that a temporary name always fits.
inline const QString temporaryMarker = QStringLiteral(".lumivo~");
// A name for QTemporaryFile: the marker, six random characters, ".tmp" (18 bytes).
QString temporaryNameTemplate();
// True for a name made from temporaryNameTemplate() (the name only, no folder).
bool isMarkedTemporary(const QString& fileName);
}
