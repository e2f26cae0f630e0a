#pragma once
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

// True when folder holds the password file, a collection file or an archive of
// people: a catalogue lives there.
bool holdsCatalogue(const QString& folder);

// The folder chosen on the command line when there is one; else the folder of
// the executable when it holds a catalogue; else the user's data folder.
FolderChoice chooseFolder(const QString& executableFolder, const QString& chosen, const QString& userDataFolder);

// Every temporary file the program makes in its folders carries this marker at
// the start of its name, and only those files do: a copy that a crash left
// behind is recognised by it and removed at the next start, and no user file is
// ever taken for one. Hidden, and short, so that a temporary name always fits.
inline const QString temporaryMarker = QStringLiteral(".lumivo~");
// A name for QTemporaryFile: the marker, six random characters, ".tmp" (18 bytes).
QString temporaryNameTemplate();
// True for a name made from temporaryNameTemplate() (the name only, no folder).
bool isMarkedTemporary(const QString& fileName);
} // namespace storage
