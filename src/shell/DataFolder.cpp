#include "shell/DataFolder.h"

#include "shell/BackupTexts.h"
#include "shell/Installer.h"
#include "storage/Catalogue.h"
#include "storage/Paths.h"
#include "storage/PlacementJournal.h"
#include "storage/PrivateFiles.h"
#include "ui/Messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace shell {
namespace {

// What start-up did with a restore that the last run left cut short. False
// when the folder must not be used.
bool tellPendingRestore(const storage::PendingRestore& pending)
{
    using Outcome = storage::PendingRestore::Outcome;
    switch (pending.outcome) {
    case Outcome::None:
        return true;
    case Outcome::Finished:
        ui::Messages::information(nullptr, pendingRestoreText(pending));
        return true;
    case Outcome::PutBack:
        ui::Messages::warning(nullptr, pendingRestoreText(pending));
        return true;
    case Outcome::Stuck:
        break;
    }
    ui::Messages::error(nullptr, pendingRestoreText(pending));
    return false;
}

} // namespace

Places placesOfThisRun()
{
    Places places;
    places.executableFolder = QCoreApplication::applicationDirPath();
    places.userDataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    places.packageFolders = installer::packageFolders(places.executableFolder);
    return places;
}

storage::FolderChoice chooseFolder(const QString& executableFolder, const QString& chosen,
                                   const QString& userDataFolder)
{
    using storage::FolderKind;
    using storage::withSeparator;
    if (!chosen.isEmpty())
        return {withSeparator(QDir(chosen).absolutePath()), FolderKind::Chosen};
    if (storage::holdsCatalogue(executableFolder))
        return {withSeparator(executableFolder), FolderKind::Portable};
    // No data folder is known (no home): an empty folder, which no run can use.
    return {userDataFolder.isEmpty() ? QString() : withSeparator(userDataFolder), FolderKind::Installed};
}

ClaimedFolder claimFolder(const QString& folder)
{
    ClaimedFolder claimed;
    claimed.lock = std::make_unique<storage::FolderLock>(folder);
    // A restore cut short is finished first, before anything else looks at the
    // folder: its staging folder and journal are no leftovers. Only the holder
    // of the lock may do either.
    if (claimed.lock->held()) {
        claimed.restore = storage::finishPendingRestore(claimed.lock->folder());
        // An import cut short while its files took their names is carried
        // through before the sweep, which would take its temporary files.
        storage::finishPendingPlacement(claimed.lock->folder());
        storage::removeLeftovers(*claimed.lock);
    }
    return claimed;
}

std::unique_ptr<storage::FolderLock> claimProgramFolder()
{
    ClaimedFolder claimed = claimFolder(storage::programFolder());
    const storage::FolderLock& lock = *claimed.lock;
    if (lock.state() == storage::FolderLock::State::InUse) {
        if (!lock.otherComputer().isEmpty())
            ui::Messages::warning(nullptr, QStringLiteral("Attenzione: il catalogo contenuto in questa cartella è già "
                                                          "aperto in Lumivo su un altro computer (%1).")
                                               .arg(lock.otherComputer()));
        else
            ui::Messages::warning(nullptr, QStringLiteral("Attenzione: il catalogo contenuto in questa cartella è già "
                                                          "aperto in un'altra finestra di Lumivo."));
        return nullptr;
    }
    if (!tellPendingRestore(claimed.restore))
        return nullptr;
    return std::move(claimed.lock);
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
    const storage::FolderChoice choice = chooseFolder(places.executableFolder, places.chosen, places.userDataFolder);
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

} // namespace shell
