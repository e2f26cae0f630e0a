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

namespace shell {

namespace {

const QString backupOption = QStringLiteral("--copia-di-sicurezza");
const QString folderOption = QStringLiteral("--cartella");
// The exit code of a copy that was written but left some of the catalogue's files out.
constexpr int partialCopyExitCode = 2;

// The options, as `lumivo --help` lists them.
const QString helpText =
    QStringLiteral("Uso: lumivo [--cartella DIR]\n"
                   "     lumivo --copia-di-sicurezza FILE [--cartella DIR]\n"
                   "     lumivo --help | --version\n"
                   "\n"
                   "Lumivo, catalogo di una collezione privata di film.\n"
                   "\n"
                   "Opzioni:\n"
                   "  --cartella DIR              usa DIR come cartella dei dati; se manca viene\n"
                   "                              creata, con il file della password e la guida\n"
                   "  --copia-di-sicurezza FILE   scrive nel file zip FILE la copia di sicurezza\n"
                   "                              del catalogo, senza aprire finestre e senza\n"
                   "                              chiedere la password; la cartella dei dati deve\n"
                   "                              esistere già\n"
                   "  -h, --help                  mostra queste informazioni ed esce\n"
                   "  -v, --version               mostra la versione ed esce\n"
                   "\n"
                   "Senza --cartella i dati stanno accanto al programma, se vi si trova già un\n"
                   "catalogo, altrimenti nella cartella dei dati dell'utente.\n"
                   "\n"
                   "La copia di sicurezza termina con 0 se è completa, con 2 se è parziale (i file\n"
                   "non copiati sono elencati sullo standard error), con 1 se non è stata scritta.\n");

int failWith(const QString& reason)
{
    QTextStream(stderr) << "lumivo: " << reason << '\n';
    return 1;
}

// What the command line asks for, once read whole.
struct Request {
    bool help = false;
    bool version = false;
    std::optional<QString> backupTarget; // --copia-di-sicurezza
    std::optional<QString> folder; // --cartella
    QString wrong; // why the command line cannot be followed; empty when it can
};

Request read(const QStringList& args)
{
    Request request;
    const auto wrong = [&request](const QString& reason) {
        request.wrong = reason;
        return request;
    };
    for (qsizetype i = 1; i < args.size(); ++i) {
        QString option = args.at(i);
        // "--cartella DIR" or "--cartella=DIR"
        std::optional<QString> value;
        if (const qsizetype equals = option.indexOf(QLatin1Char('='));
            option.startsWith(QLatin1String("--")) && equals > 2) {
            value = option.mid(equals + 1);
            option.truncate(equals);
        }
        if (option == backupOption || option == folderOption) {
            if (!value) {
                if (i + 1 >= args.size())
                    return wrong(QStringLiteral("manca il valore di %1.").arg(option));
                value = args.at(++i);
            }
            if (option == folderOption && value->isEmpty())
                return wrong(QStringLiteral("manca il valore di %1.").arg(option));
            (option == backupOption ? request.backupTarget : request.folder) = *value;
            continue;
        }
        if (!value && (option == QLatin1String("--help") || option == QLatin1String("-h"))) {
            request.help = true;
            continue;
        }
        if (!value && (option == QLatin1String("--version") || option == QLatin1String("-v"))) {
            request.version = true;
            continue;
        }
        if (!option.startsWith(QLatin1Char('-')))
            return wrong(QStringLiteral("argomento non previsto: %1.").arg(args.at(i)));
        return wrong(QStringLiteral("opzione sconosciuta: %1.").arg(args.at(i)));
    }
    return request;
}

// A scheduled copy asks for no password: the access password guards the
// windows, not the files, and no one is there to type it.
int backUp(const QString& target, const std::optional<QString>& chosenFolder)
{
    if (target.trimmed().isEmpty())
        return failWith(QStringLiteral("indicare il file della copia: --copia-di-sicurezza FILE."));
    if (chosenFolder) {
        // A copy is made of a catalogue that is there: the folder is not made.
        if (!QFileInfo::exists(*chosenFolder))
            return failWith(QStringLiteral("la cartella %1 non esiste.").arg(*chosenFolder));
        storage::setProgramFolder(QFileInfo(*chosenFolder).absoluteFilePath());
    } else {
        // The folder the program itself would use: beside the executable for a
        // portable copy, otherwise the user's data folder.
        const Places places = placesOfThisRun();
        const storage::FolderChoice choice = chooseFolder(places.executableFolder, QString(), places.userDataFolder);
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
    const ClaimedFolder claimed = claimFolder(folder);
    if (!claimed.lock->held() && QFileInfo::exists(folder + storage::restoreJournalName))
        return failWith(QStringLiteral("un ripristino del catalogo è in corso in %1.").arg(folder));
    // What start-up did with a restore the last run left cut short is said
    // here too; a folder it could neither finish nor undo is not copied.
    using Outcome = storage::PendingRestore::Outcome;
    const storage::PendingRestore& pending = claimed.restore;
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

std::optional<int> runWithoutWindows(int argc, char** argv, QString* chosenFolder)
{
    // Core only: no display, no platform plugin, so that the options, the
    // version, a wrong command line and a copy from cron all work without one.
    // Its arguments are decoded as the system hands them over.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Lumivo"));
    const Request request = read(QCoreApplication::arguments());
    if (!request.wrong.isEmpty())
        return failWith(request.wrong);
    if (request.help) {
        QTextStream(stdout) << helpText;
        return 0;
    }
    if (request.version) {
        QTextStream(stdout) << "Lumivo " << storage::programVersion() << '\n';
        return 0;
    }
    // A folder that is missing is made by the windows (a copy refuses it); a
    // name already taken by something else can become neither.
    if (request.folder && QFileInfo::exists(*request.folder) && !QFileInfo(*request.folder).isDir())
        return failWith(QStringLiteral("%1 non è una cartella.").arg(*request.folder));
    if (request.backupTarget)
        return backUp(*request.backupTarget, request.folder);
    *chosenFolder = request.folder.value_or(QString());
    return std::nullopt;
}

} // namespace shell
