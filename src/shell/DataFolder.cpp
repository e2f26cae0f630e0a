#include "shell/DataFolder.h"

#include "shell/Installer.h"
#include "shell/WindowSet.h"
#include "storage/FolderLock.h"
#include "storage/PrivateFiles.h"
#include "storage/ProgramFolder.h"
#include "ui/Messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace datafolder {

Places placesOfThisRun()
{
    Places places;
    places.executableFolder = QCoreApplication::applicationDirPath();
    places.userDataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    places.packageFolders = installer::packageFolders(places.executableFolder);
    return places;
}

QString unusableText(const QString& folder)
{
    // The command stands on a line of its own, so that no wrapping of the
    // box ever splits the option.
    return QStringLiteral("Impossibile usare la cartella dei dati di Lumivo:\n%1\n\n"
                          "La cartella non può essere creata oppure non permette la scrittura. "
                          "Controllare i permessi della cartella, oppure avviare Lumivo indicando una "
                          "cartella in cui sia possibile scrivere:\n\nlumivo --cartella CARTELLA")
        .arg(QDir::toNativeSeparators(QDir::cleanPath(folder)));
}

std::unique_ptr<storage::FolderLock> open(const Places& places)
{
    const storage::FolderChoice choice =
        storage::chooseFolder(places.executableFolder, places.chosen, places.userDataFolder);
    if (choice.kind == storage::FolderKind::Portable) {
        storage::setProgramFolder(choice.folder);
        return claimProgramFolder();
    }

    const auto unusable = [&] {
        ui::Messages::error(nullptr, unusableText(choice.folder.isEmpty() ? places.userDataFolder : choice.folder));
        return nullptr;
    };
    // A folder made here is its user's alone; one that is there keeps its mode.
    if (choice.folder.isEmpty() || !storage::makePrivateFolder(choice.folder))
        return unusable();
    storage::setProgramFolder(choice);
    std::unique_ptr<storage::FolderLock> lock = claimProgramFolder();
    if (!lock)
        return nullptr; // another program holds it, or a restore left it unusable: the user has been told
    if (!lock->held())
        return unusable();
    // Seeded under the lock, so two programs started at once cannot both write
    // the first password file.
    if (installer::seed(places.packageFolders).password == installer::Step::Failed)
        return unusable();
    return lock;
}

} // namespace datafolder
