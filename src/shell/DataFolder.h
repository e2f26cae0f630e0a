#pragma once
// The start of a run: which folder it keeps its catalogue in, and how that
// folder is taken. Beside the executable when a catalogue is already there (a
// portable copy), otherwise the user's own data folder, or the folder named on
// the command line. Taken before any window is made: its lock, then a restore
// the last run left cut short, then the leftovers of a crash. Storage offers
// the pieces (the lock, the finishing of a restore, the sweep, the table of
// what a catalogue holds); the order and the messages are decided here.
#include "storage/FolderLock.h"
#include "storage/ProgramFolder.h"
#include "storage/Restore.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace shell {

struct Places {
    QString executableFolder;
    QString chosen; // from --cartella; empty when none was given
    QString userDataFolder; // the user's data folder for the program
    QStringList packageFolders; // where the package keeps its guide
};

// The places of this run, the chosen folder aside.
Places placesOfThisRun();

// The folder chosen on the command line when there is one; else the folder of
// the executable when it holds a catalogue; else the user's data folder.
storage::FolderChoice chooseFolder(const QString& executableFolder, const QString& chosen,
                                   const QString& userDataFolder);

struct ClaimedFolder {
    std::unique_ptr<storage::FolderLock> lock;
    storage::PendingRestore restore; // what became of a restore the last run left cut short
};

// Takes the lock of `folder` and, once it is held, finishes a restore that was
// cut short (or puts the catalogue back as it was when it cannot be finished)
// and removes the leftovers of a crash. A folder in which no lock can be made
// is used without one and left as it is; one that another program holds is
// left to that program.
ClaimedFolder claimFolder(const QString& folder);

// Takes the program folder for this run, before any window is made, and tells
// the user what became of a restore the last run left cut short. When another
// running program holds the folder, or that restore could be neither finished
// nor undone, tells the user so and gives nothing: the program must then stop.
std::unique_ptr<storage::FolderLock> claimProgramFolder();

// Sets the program folder from places and takes it: a data folder is made when
// missing, locked and seeded (password file, guide). When the folder cannot be
// made or written, or another running program holds it, tells the user so and
// gives nothing: the program must then stop. A portable folder is taken as it
// is, as it always was.
std::unique_ptr<storage::FolderLock> open(const Places& places);

// The message shown when a data folder cannot be used.
QString unusableText(const QString& folder);

} // namespace shell
