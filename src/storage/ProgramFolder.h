#pragma once
#include "storage/Catalogue.h"

#include <QString>

namespace storage {
// The program folder, with a trailing separator: every data path starts from
// it. Until it is set, the folder of the running executable. Tests point it at
// a temporary folder.
QString programFolder();
void setProgramFolder(const QString& folder);
// programFolder() + relative
QString programPath(const QString& relative);

// Where a run keeps its catalogue.
enum class FolderKind {
    Portable, // beside the executable, which already keeps a catalogue there
    Installed, // the user's own data folder
    Chosen, // the folder named on the command line
};
struct FolderChoice {
    QString folder; // with a trailing separator
    FolderKind kind = FolderKind::Portable;
};

// Sets the program folder and says what kind of folder it is; setProgramFolder
// alone makes it portable.
void setProgramFolder(const FolderChoice& choice);
// The kind of the program folder: a data folder (installed, or chosen on the
// command line) is named in the messages that tell the user where to look.
FolderKind programFolderKind();

} // namespace storage
