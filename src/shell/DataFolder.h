#pragma once
// The program folder of a run: beside the executable when a catalogue is
// already there (a portable copy), otherwise the user's own data folder, or the
// folder named on the command line. Taken before any window is made.
#include <QString>
#include <QStringList>
#include <memory>

namespace storage {
class FolderLock;
}

namespace datafolder {

struct Places {
    QString executableFolder;
    QString chosen; // from --cartella; empty when none was given
    QString userDataFolder; // the user's data folder for the program
    QStringList packageFolders; // where the package keeps its guide
};

// The places of this run, the chosen folder aside.
Places placesOfThisRun();

// Sets the program folder from places and takes it: a data folder is made when
// missing, locked and seeded (password file, guide). When the folder cannot be
// made or written, or another running program holds it, tells the user so and
// gives nothing: the program must then stop. A portable folder is taken as it
// is, as it always was.
std::unique_ptr<storage::FolderLock> open(const Places& places);

// The message shown when a data folder cannot be used.
QString unusableText(const QString& folder);

} // namespace datafolder
