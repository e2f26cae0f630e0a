#include "shell/CommandLine.h"

#include "shell/BackupTexts.h"
#include "shell/DataFolder.h"
#include "storage/Backup.h"
#include "storage/FolderLock.h"
#include "storage/OwnFiles.h"
#include "storage/ProgramFolder.h"
#include "storage/Restore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <cstring>

namespace {

const char backupOption[] = "--copia-di-sicurezza";
const char folderOption[] = "--cartella";
// The exit code of a copy that was written but left some of the catalogue's files out.
constexpr int partialCopyExitCode = 2;

int failWith(const QString& reason)
{
    QTextStream(stderr) << "lumivo: " << reason << '\n';
    return 1;
}

// A scheduled copy asks for no password: the access password guards the
// windows, not the files, and no one is there to type it.
int backUp(const QStringList& args)
{
    QString target;
    bool folderChosen = false;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if (a == QLatin1String(backupOption) || a == QLatin1String(folderOption)) {
            if (i + 1 >= args.size())
                return failWith(QStringLiteral("manca il valore di %1.").arg(a));
            const QString value = args.at(++i);
            if (a == QLatin1String(backupOption)) {
                target = value;
            } else {
                if (!QFileInfo(value).isDir())
                    return failWith(QStringLiteral("la cartella %1 non esiste.").arg(value));
                storage::setProgramFolder(QFileInfo(value).absoluteFilePath());
                folderChosen = true;
            }
            continue;
        }
        return failWith(QStringLiteral("opzione sconosciuta: %1.").arg(a));
    }
    if (target.trimmed().isEmpty())
        return failWith(QStringLiteral("indicare il file della copia: --copia-di-sicurezza FILE."));
    if (!folderChosen) {
        // The folder the program itself would use: beside the executable for a
        // portable copy, otherwise the user's data folder.
        const datafolder::Places places = datafolder::placesOfThisRun();
        const storage::FolderChoice choice =
            storage::chooseFolder(places.executableFolder, QString(), places.userDataFolder);
        if (choice.folder.isEmpty() || !QFileInfo(choice.folder).isDir())
            return failWith(
                QStringLiteral("la cartella dei dati di Lumivo non esiste ancora: indicarla con --cartella."));
        storage::setProgramFolder(choice.folder);
    }
    const QString folder = storage::programFolder();
    const QString absoluteTarget = QFileInfo(target).absoluteFilePath();
    // Checked before the folder is claimed, so that a refused copy writes nothing at all.
    if (storage::isCatalogueFile(folder, absoluteTarget))
        return failWith(QStringLiteral("%1 è un file del catalogo di Lumivo e non può essere sostituito dalla copia "
                                       "di sicurezza: indicare un altro file.")
                            .arg(QDir::toNativeSeparators(absoluteTarget)));

    // The folder's own start-up: a restore cut short is finished and leftovers
    // removed, as the program does, when no running program holds the folder.
    // A running program does not stop a copy, which only reads, unless a
    // restore of its is under way.
    const std::unique_ptr<storage::FolderLock> lock = storage::claimFolder(folder);
    if (!lock->held() && QFileInfo::exists(folder + storage::restoreJournalName))
        return failWith(QStringLiteral("un ripristino del catalogo è in corso in %1.").arg(folder));
    // What start-up did with a restore the last run left cut short is said
    // here too; a folder it could neither finish nor undo is not copied.
    using Outcome = storage::PendingRestore::Outcome;
    const storage::PendingRestore& pending = lock->pendingRestore();
    if (pending.outcome == Outcome::Stuck)
        return failWith(pendingRestoreText(pending).remove(QLatin1Char('\r')));
    if (pending.outcome != Outcome::None)
        QTextStream(stderr) << "lumivo: " << pendingRestoreText(pending).remove(QLatin1Char('\r')) << '\n';

    const storage::BackupResult result = storage::writeBackup(folder, absoluteTarget);
    if (!result.ok())
        return failWith(QStringLiteral("copia di sicurezza non riuscita: ") + backupFailureText(result));
    QTextStream(stdout) << backupWrittenLine(result, absoluteTarget) << '\n';
    if (result.leftOut.isEmpty())
        return 0;
    // A partial copy is written, but a scheduled job that looks only at the exit
    // code must not take it for a whole one: it ends with its own code, which
    // also tells it apart from a copy that was not written at all (1).
    QTextStream(stderr) << "lumivo: copia di sicurezza parziale, file del catalogo non copiati:\n"
                        << leftOutText(result.leftOut).remove(QLatin1Char('\r')) << '\n';
    return partialCopyExitCode;
}

} // namespace

std::optional<int> runWithoutWindows(int argc, char** argv)
{
    bool wanted = false;
    for (int i = 1; i < argc; ++i)
        wanted = wanted || std::strcmp(argv[i], backupOption) == 0;
    if (!wanted)
        return std::nullopt;
    // Core only: no display, no platform plugin, so that it runs from cron.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Lumivo"));
    return backUp(QCoreApplication::arguments());
}
