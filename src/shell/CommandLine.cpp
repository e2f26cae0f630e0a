#include "shell/CommandLine.h"

#include "dvd/CollectionFiles.h"
#include "dvd/CollectionTexts.h"
#include "dvd/DvdImport.h"
#include "exchange/CatalogueImport.h"
#include "exchange/ColumnMapping.h"
#include "exchange/ImportTexts.h"
#include "exchange/Importer.h"
#include "exchange/TableSource.h"
#include "shell/BackupTexts.h"
#include "shell/DataFolder.h"
#include "storage/Backup.h"
#include "storage/Catalogue.h"
#include "storage/FolderLock.h"
#include "storage/Loans.h"
#include "storage/OwnFiles.h"
#include "storage/PhotoStore.h"
#include "storage/ProgramFolder.h"
#include "storage/Restore.h"
#include "storage/TextCodec.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QTextStream>

namespace shell {

namespace {

const QString backupOption = QStringLiteral("--copia-di-sicurezza");
const QString importOption = QStringLiteral("--importa");
const QString collectionOption = QStringLiteral("--collezione");
const QString folderOption = QStringLiteral("--cartella");
// The exit code of a copy that was written but left some of the catalogue's files out.
constexpr int partialCopyExitCode = 2;

// The options, as `lumivo --help` lists them.
const QString helpText =
    QStringLiteral("Uso: lumivo [--cartella DIR]\n"
                   "     lumivo --copia-di-sicurezza FILE [--cartella DIR]\n"
                   "     lumivo --importa FILE --collezione NOME [--cartella DIR]\n"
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
                   "  --importa FILE              crea una nuova collezione di DVD con i film del\n"
                   "                              foglio di calcolo FILE (CSV o .xlsx) o del\n"
                   "                              catalogo FILE di Tellico, GCstar o Ant Movie\n"
                   "                              Catalog, con le foto e i prestiti, senza aprire\n"
                   "                              finestre e senza chiedere la password; il nome è\n"
                   "                              dato da --collezione e la cartella dei dati deve\n"
                   "                              esistere già\n"
                   "  --collezione NOME           il nome della nuova collezione di DVD\n"
                   "  -h, --help                  mostra queste informazioni ed esce\n"
                   "  -v, --version               mostra la versione ed esce\n"
                   "\n"
                   "Senza --cartella i dati stanno accanto al programma, se vi si trova già un\n"
                   "catalogo, altrimenti nella cartella dei dati dell'utente.\n"
                   "\n"
                   "La copia di sicurezza termina con 0 se è completa, con 2 se è parziale (i file\n"
                   "non copiati sono elencati sullo standard error), con 1 se non è stata scritta.\n"
                   "L'importazione termina con 0 se la collezione è stata creata (il rapporto è\n"
                   "scritto sullo standard output), con 1 se non è stata creata.\n");

// The reason on standard error. A text the windows show too ends its lines as
// a message box does, with "\r\n"; the console ends them as it ends every line.
int failWith(QString reason)
{
    QTextStream(stderr) << "lumivo: " << reason.remove(QLatin1Char('\r')) << '\n';
    return 1;
}

// The creation window's words for a name the collection rules refuse.
const QString& nameEmptyText = dvd::texts::nameEmpty;
const QString& nameExistsText = dvd::texts::nameExists;
const QString& nameTooLongText = dvd::texts::nameTooLong;
// The window's name box lets no refused character in; a command line can.
const QString nameRefusedCharText =
    QStringLiteral("Attenzione: il nome di una collezione di DVD non può contenere i caratteri "
                   "\" * / : < > ? \\ ° Ç Ñ ç ñ, né caratteri di controllo.");
const QString noTitleColumnText = QStringLiteral("Attenzione: nessuna colonna del file contiene il titolo del film.");
const QString& notCreatedText = dvd::texts::notCreated;

// What the command line asks for, once read whole.
struct Request {
    bool help = false;
    bool version = false;
    std::optional<QString> backupTarget; // --copia-di-sicurezza
    std::optional<QString> importSource; // --importa
    std::optional<QString> collection; // --collezione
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
    const QHash<QString, std::optional<QString>*> valued = {{backupOption, &request.backupTarget},
                                                            {importOption, &request.importSource},
                                                            {collectionOption, &request.collection},
                                                            {folderOption, &request.folder}};
    for (qsizetype i = 1; i < args.size(); ++i) {
        QString option = args.at(i);
        // "--cartella DIR" or "--cartella=DIR"
        std::optional<QString> value;
        if (const qsizetype equals = option.indexOf(QLatin1Char('='));
            option.startsWith(QLatin1String("--")) && equals > 2) {
            value = option.mid(equals + 1);
            option.truncate(equals);
        }
        if (std::optional<QString>* const target = valued.value(option)) {
            if (!value) {
                if (i + 1 >= args.size())
                    return wrong(QStringLiteral("manca il valore di %1.").arg(option));
                value = args.at(++i);
            }
            if (option == folderOption && value->isEmpty())
                return wrong(QStringLiteral("manca il valore di %1.").arg(option));
            *target = *value;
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

// Why the actions asked for cannot be run together; empty when they can.
QString mismatch(const Request& request)
{
    if (request.backupTarget && request.importSource)
        return QStringLiteral("indicare una sola azione: %1 oppure %2.").arg(backupOption, importOption);
    if (request.importSource && !request.collection)
        return QStringLiteral("indicare il nome della nuova collezione: %1 NOME.").arg(collectionOption);
    if (request.collection && !request.importSource)
        return QStringLiteral("%1 si usa solo con %2 FILE.").arg(collectionOption, importOption);
    return {};
}

// Makes the folder of a catalogue that is there the program folder: the one
// named with --cartella, or the one the program itself would use, beside the
// executable for a portable copy, otherwise the user's data folder. A command
// without windows works on a catalogue that is there: the folder is not made.
// Returns why it cannot, or nothing.
QString settleFolder(const std::optional<QString>& chosenFolder)
{
    if (chosenFolder) {
        if (!QFileInfo::exists(*chosenFolder))
            return QStringLiteral("la cartella %1 non esiste.").arg(*chosenFolder);
        storage::setProgramFolder(QFileInfo(*chosenFolder).absoluteFilePath());
        return {};
    }
    const Places places = placesOfThisRun();
    const storage::FolderChoice choice = chooseFolder(places.executableFolder, QString(), places.userDataFolder);
    if (choice.folder.isEmpty() || !QFileInfo(choice.folder).isDir())
        return QStringLiteral("la cartella dei dati di Lumivo non esiste ancora: indicarla con --cartella.");
    storage::setProgramFolder(choice.folder);
    return {};
}

// What start-up did with a restore the last run left cut short is said on
// standard error; false when it could neither finish nor undo it, and the
// folder is not to be used (said too).
bool tellPendingRestore(const storage::PendingRestore& pending)
{
    using Outcome = storage::PendingRestore::Outcome;
    if (pending.outcome == Outcome::None)
        return true;
    QTextStream(stderr) << "lumivo: " << pendingRestoreText(pending).remove(QLatin1Char('\r')) << '\n';
    return pending.outcome != Outcome::Stuck;
}

// A scheduled copy asks for no password: the access password guards the
// windows, not the files, and no one is there to type it.
int backUp(const QString& target, const std::optional<QString>& chosenFolder)
{
    if (target.trimmed().isEmpty())
        return failWith(QStringLiteral("indicare il file della copia: --copia-di-sicurezza FILE."));
    if (const QString unusable = settleFolder(chosenFolder); !unusable.isEmpty())
        return failWith(unusable);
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
    // A folder the restore could neither finish nor undo is not copied.
    if (!tellPendingRestore(claimed.restore))
        return 1;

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

// Why a new collection may not take `name` (already trimmed), in the creation
// window's words; empty when it may.
QString nameRefusal(const QString& name)
{
    if (storage::isBlank(name))
        return nameEmptyText;
    if (dvd::withoutRefusedChars(name) != name)
        return nameRefusedCharText;
    if (name.size() > dvd::maxCollectionNameLength || !dvd::collectionNameFits(name))
        return nameTooLongText;
    return {};
}

// The columns of the table's header, as an import maps them: the program's own
// export column for column, any other sheet by the names of its headers. The
// fault that kept the header from being read, when one did.
struct HeaderMapping {
    exchange::ColumnMapping mapping;
    exchange::SourceFault fault;
};

HeaderMapping mapHeader(const QString& source, const exchange::ImportTarget& target)
{
    HeaderMapping mapped;
    const exchange::OpenedTable table = exchange::openTable(source);
    if (!table.source) {
        mapped.fault = table.fault;
        return mapped;
    }
    QStringList header;
    if (!table.source->next(header)) {
        mapped.fault = table.source->fault();
        if (!mapped.fault.isFault())
            mapped.fault.kind = exchange::SourceFault::Kind::Empty;
        return mapped;
    }
    mapped.mapping = exchange::proposeMapping(header, target);
    return mapped;
}

bool mapsTheTitle(const exchange::ColumnMapping& mapping, const exchange::ImportTarget& target)
{
    for (int field = 0; field < target.fields.size(); ++field)
        if (target.fields.at(field).field == target.requiredField)
            return mapping.columnOf(field) >= 0;
    return false;
}

// A collection made from a spreadsheet or another program's catalogue without
// a window: a sheet's columns mapped as the import window proposes them, the
// values of columns (or a catalogue's fields) without a place in the notes, a
// catalogue's pictures and loans taken, and the report the window shows after
// the import written out. Like a
// scheduled copy it asks for no password. Everything that only reads (the
// name, the file, its header) is checked before the folder is claimed, so that
// a refused import writes nothing at all.
int importCollection(const QString& source, const QString& collection, const std::optional<QString>& chosenFolder)
{
    if (source.trimmed().isEmpty())
        return failWith(QStringLiteral("indicare il file da importare: %1 FILE.").arg(importOption));
    const QString name = storage::trimmed(collection);
    if (const QString refusal = nameRefusal(name); !refusal.isEmpty())
        return failWith(refusal);
    if (const QString unusable = settleFolder(chosenFolder); !unusable.isEmpty())
        return failWith(unusable);
    const QString path = dvd::collectionPath(name);
    if (dvd::collectionExists(path))
        return failWith(nameExistsText);

    const QString absoluteSource = QFileInfo(source).absoluteFilePath();
    const QString fileName = QFileInfo(absoluteSource).fileName();
    const exchange::ImportTarget& target = dvd::dvdImportTarget();
    const bool catalogue = exchange::isCatalogue(absoluteSource);
    HeaderMapping header;
    if (catalogue) {
        if (const exchange::OpenedCatalogue opened = exchange::openCatalogue(absoluteSource); !opened.source)
            return failWith(exchange::catalogueFaultText(opened.fault, fileName));
    } else {
        header = mapHeader(absoluteSource, target);
        if (header.fault.isFault())
            return failWith(exchange::faultText(header.fault, fileName));
        if (!mapsTheTitle(header.mapping, target))
            return failWith(noTitleColumnText);
    }

    // The import writes into the catalogue: a folder that another running
    // program holds is left to it, as a second program start would.
    const QString folder = storage::programFolder();
    const ClaimedFolder claimed = claimFolder(folder);
    if (claimed.lock->state() == storage::FolderLock::State::InUse) {
        if (!claimed.lock->otherComputer().isEmpty())
            return failWith(QStringLiteral("il catalogo contenuto in %1 è già aperto in Lumivo su un altro computer "
                                           "(%2): chiuderlo prima di importare.")
                                .arg(QDir::toNativeSeparators(folder), claimed.lock->otherComputer()));
        return failWith(QStringLiteral("il catalogo contenuto in %1 è già aperto in un'altra finestra di Lumivo: "
                                       "chiuderla prima di importare.")
                            .arg(QDir::toNativeSeparators(folder)));
    }
    if (!claimed.lock->held() && QFileInfo::exists(folder + storage::restoreJournalName))
        return failWith(QStringLiteral("un ripristino del catalogo è in corso in %1.").arg(folder));
    if (!tellPendingRestore(claimed.restore))
        return 1;

    // What an earlier collection of this name left, its loans and its photos,
    // is not taken up by the new one.
    const storage::PhotoNaming photos = storage::PhotoNaming::dvdCollection(name);
    const QStringList leftovers = storage::companionPaths(path) + storage::photoFilesOf(photos);
    exchange::ImportOutcome outcome;
    if (catalogue) {
        exchange::CatalogueRequest request;
        request.source = absoluteSource;
        request.target = path;
        request.leftovers = leftovers;
        request.photos = photos;
        request.loans = storage::loansPath(path);
        outcome = exchange::importCatalogue(request, target);
    } else {
        outcome = exchange::importTable({absoluteSource, path, leftovers}, target, header.mapping);
    }
    using Result = exchange::ImportOutcome::Result;
    switch (outcome.result) {
    case Result::Done: {
        QTextStream out(stdout);
        out << exchange::importedText(outcome.counts.cards, name) << '\n';
        const QStringList report = catalogue ? exchange::catalogueReportLines(outcome.counts, target, true)
                                             : exchange::reportLines(outcome.counts, target, header.mapping);
        for (const QString& line : report)
            out << line << '\n';
        return 0;
    }
    case Result::SourceFault:
        return failWith(catalogue ? exchange::catalogueFaultText(outcome.fault, fileName)
                                  : exchange::faultText(outcome.fault, fileName));
    case Result::Exists:
        return failWith(nameExistsText);
    case Result::WriteFailed:
    case Result::Cancelled: // no pass here can be cancelled
        break;
    }
    return failWith(notCreatedText + QStringLiteral("\r\n\r\n") + outcome.error);
}

} // namespace

std::optional<int> runWithoutWindows(int argc, char** argv, QString* chosenFolder)
{
    // Core only: no display, no platform plugin, so that the options, the
    // version, a wrong command line, a copy from cron and an import all work
    // without one. Its arguments are decoded as the system hands them over.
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
    if (const QString wrong = mismatch(request); !wrong.isEmpty())
        return failWith(wrong);
    // A folder that is missing is made by the windows (a copy or an import
    // refuses it); a name already taken by something else can become neither.
    if (request.folder && QFileInfo::exists(*request.folder) && !QFileInfo(*request.folder).isDir())
        return failWith(QStringLiteral("%1 non è una cartella.").arg(*request.folder));
    if (request.backupTarget)
        return backUp(*request.backupTarget, request.folder);
    if (request.importSource)
        return importCollection(*request.importSource, *request.collection, request.folder);
    *chosenFolder = request.folder.value_or(QString());
    return std::nullopt;
}

} // namespace shell
