// Fault trials: every action that writes is run in a child process with the
// N-th file operation in the program folder failing (no space left, I/O error),
// again with the child killed at its N-th operation, for every N until the
// action no longer reaches one, and with its N-th write taking only part of its
// bytes before the disc is full. The attachments are also copied into a folder
// whose file system has no rename that never replaces, and into one that has
// no links either, so that each fall-back is failed in turn. After each run
// every file must be exactly as before the action or exactly as after it, the
// user must have been told of a failure that changed the outcome (and never
// told of success), and nothing outside the program folder may have been
// written. Each run is followed by a restart on its folder, as after a crash:
// the restart must get the folder's lock and leave no temporary file behind.
//
// LUMIVO_FAULT_TRIALS=full also kills each action at a few hundred random
// moments (scripts/fault-trials.sh runs that sweep).
#include "TrialFiles.h"
#include "shell/Crypt.h"
#include "shell/DataFolder.h"
#include "shell/PasswordFile.h"
#include "storage/Backup.h"
#include "storage/CardLayouts.h"
#include "storage/FolderLock.h"
#include "storage/Loans.h"
#include "storage/PhotoStore.h"
#include "storage/ProgramFolder.h"
#include "storage/RecordFile.h"
#include "storage/Restore.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using trials::copyTree;
using trials::dvdCard;
using trials::solid;

using Snapshot = QMap<QString, QByteArray>; // relative path -> bytes ("<dir>" for a folder)

// A backup zip carries the time it was made, and an automatic copy carries it
// in its name too: a zip is compared by what its manifest lists, when it
// verifies whole, and an automatic copy under one name.
void addZip(Snapshot& files, QString relative, const QString& path)
{
    if (relative.section(QLatin1Char('/'), -1).startsWith(storage::automaticCopyPrefix))
        relative = storage::automaticCopyPrefix + QStringLiteral(".zip");
    const storage::VerifyResult v = storage::verifyBackup(path);
    QByteArray canonical = v.ok() ? QByteArrayLiteral("<backup>") : QByteArrayLiteral("<damaged zip>");
    for (const storage::ManifestEntry& e : v.manifest.files)
        canonical += '\n' + e.name.toUtf8() + ' ' + QByteArray::number(e.size) + ' ' + e.sha256.toHex();
    files.insert(relative, canonical);
}

quint32 le32(const QByteArray& bytes, qsizetype at)
{
    return quint32(quint8(bytes.at(at))) | quint32(quint8(bytes.at(at + 1))) << 8
           | quint32(quint8(bytes.at(at + 2))) << 16 | quint32(quint8(bytes.at(at + 3))) << 24;
}
quint32 le16(const QByteArray& bytes, qsizetype at)
{
    return quint32(quint8(bytes.at(at))) | quint32(quint8(bytes.at(at + 1))) << 8;
}

// A workbook carries the moment it was written in its properties: a whole one
// is compared by the entries its zip directory lists (name, size and checksum,
// the size alone for the dated properties), anything else byte for byte.
QByteArray workbookCanonical(const QByteArray& bytes)
{
    const qsizetype end = bytes.lastIndexOf(QByteArrayLiteral("PK\x05\x06"));
    if (end < 0 || end + 22 > bytes.size())
        return bytes;
    const quint32 entries = le16(bytes, end + 10);
    qsizetype at = le32(bytes, end + 16);
    QByteArray canonical = QByteArrayLiteral("<workbook>");
    for (quint32 i = 0; i < entries; ++i) {
        if (at < 0 || at + 46 > end || le32(bytes, at) != 0x02014b50)
            return bytes;
        const quint32 nameLength = le16(bytes, at + 28);
        const qsizetype next = at + 46 + nameLength + le16(bytes, at + 30) + le16(bytes, at + 32);
        const quint32 local = le32(bytes, at + 42);
        if (next > end || qsizetype(local) + 30 > at || le32(bytes, local) != 0x04034b50)
            return bytes;
        const QByteArray name = bytes.mid(at + 46, nameLength);
        canonical += '\n' + name + ' ' + QByteArray::number(le32(bytes, at + 24));
        if (name != "docProps/core.xml")
            canonical += ' ' + QByteArray::number(le32(bytes, at + 16), 16);
        at = next;
    }
    return canonical;
}

Snapshot snapshot(const QString& folder)
{
    Snapshot files;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(folder).relativeFilePath(path);
        // The lock file says who holds the folder, while someone does: it is
        // no part of the catalogue, and is left in the folder, emptied.
        if (relative == storage::folderLockName)
            continue;
        if (it.fileInfo().isDir()) {
            files.insert(relative, QByteArrayLiteral("<dir>"));
            continue;
        }
        if (relative.endsWith(QLatin1String(".zip"))) {
            addZip(files, relative, path);
            continue;
        }
        QFile f(path);
        const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArrayLiteral("<unreadable>");
        files.insert(relative, relative.endsWith(QLatin1String(".xlsx")) ? workbookCanonical(bytes) : bytes);
    }
    return files;
}

// The program folder every trial starts from.
void layFixture(const QString& folder)
{
    storage::setProgramFolder(folder);
    {
        storage::RecordFile western(storage::programPath(QStringLiteral("Western.dvd")),
                                    storage::dvdCardLayout().recordSize());
        QVERIFY(western.open());
        QCOMPARE(western.append(dvdCard(QStringLiteral("Ombre rosse"), QStringLiteral("John Ford")).encode()), 1);
        QCOMPARE(western.append(dvdCard(QStringLiteral("Il fiume rosso"), QStringLiteral("Howard Hawks")).encode()), 2);
    }
    {
        storage::RecordFile spare(storage::programPath(QStringLiteral("Da buttare.dvd")),
                                  storage::dvdCardLayout().recordSize());
        QVERIFY(spare.open());
        QCOMPARE(spare.append(dvdCard(QStringLiteral("Scarto"), QStringLiteral("Nessuno")).encode()), 1);
    }
    // Card 2 of Western is lent; the collection to delete has loans of its own.
    {
        storage::Loan lent;
        lent.card = 2;
        lent.borrower = QStringLiteral("Bruno Bianchi");
        lent.lentOn = QStringLiteral("01/02/2026");
        QVERIFY(storage::appendLoan(storage::programPath(QStringLiteral("Western.prestiti")), lent).ok);
        lent.card = 1;
        QVERIFY(storage::appendLoan(storage::programPath(QStringLiteral("Da buttare.prestiti")), lent).ok);
        // The loans of a collection deleted long ago, which a new one of its name must not take over.
        QVERIFY(storage::appendLoan(storage::programPath(QStringLiteral("Commedia.prestiti")), lent).ok);
    }
    const storage::PhotoNaming western = storage::PhotoNaming::dvdCollection(QStringLiteral("Western"));
    QVERIFY(storage::writePhoto(western.path(1), solid(Qt::darkRed, QSize(200, 300))));
    QVERIFY(storage::writePhoto(western.path(2), solid(Qt::darkGreen, QSize(200, 300))));
    {
        storage::RecordFile actors(storage::programPath(QStringLiteral("Archivio_Attori.pro")),
                                   storage::personCardLayout().recordSize());
        QVERIFY(actors.open());
        storage::Record card(storage::personCardLayout());
        card.setValue(QStringLiteral("txtNome"), QStringLiteral("John Wayne"));
        card.setValue(QStringLiteral("txtSesso"), QStringLiteral("M"));
        card.setValue(QStringLiteral("txtCittadinanza"), QStringLiteral("Americana"));
        card.setValue(QStringLiteral("txtEstremi"), QStringLiteral("Ombre rosse"));
        QCOMPARE(actors.append(card.encode()), 1);
    }
    QVERIFY(storage::writePhoto(storage::PhotoNaming::actors().path(1), solid(Qt::darkBlue, QSize(240, 320))));
    // The actor's filmography, with one film in it to correct.
    {
        storage::RecordFile films(storage::programPath(QStringLiteral("Filmografia_Attore_1.pro")),
                                  storage::filmographyLayout().recordSize());
        QVERIFY(films.open());
        storage::Record film(storage::filmographyLayout());
        film.setValue(QStringLiteral("txtAnno"), QStringLiteral("1968"));
        film.setValue(QStringLiteral("txtTitolo"), QStringLiteral("Berretti verdi"));
        film.setValue(QStringLiteral("txtGenere"), QStringLiteral("Guerra"));
        film.setValue(QStringLiteral("txtRegista"), QStringLiteral("John Wayne"));
        film.setValue(QStringLiteral("txtDurata"), QStringLiteral("142"));
        QCOMPARE(films.append(film.encode()), 1);
    }
    // An attachment already in the folder, which a different file of the same
    // name is copied beside.
    QVERIFY(QDir().mkpath(storage::programPath(QStringLiteral("Documenti_Allegati"))));
    QFile old(storage::programPath(QStringLiteral("Documenti_Allegati/locandina.jpg")));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write(QByteArray("an older poster"));
    old.close();
    QVERIFY(passwordfile::write(scrambler::Encode(passwordfile::normalised(QStringLiteral("vecchia")))));
    // The files an earlier "Salva come..." left, which a failed one must keep.
    for (const char* name : {"Western.xlsx", "Western.csv", "Western.xls"}) {
        QFile earlier(storage::programPath(QLatin1String(name)));
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write(QByteArray("an earlier export of the collection\n").repeated(50));
    }
    // A backup of another catalogue, for the restore: a collection, an actor
    // with a photo, an attachment and its own password.
    const QString other = folder + QStringLiteral("/../altro_catalogo");
    QVERIFY(QDir().mkpath(other));
    storage::setProgramFolder(other);
    {
        storage::RecordFile noir(storage::programPath(QStringLiteral("Noir.dvd")),
                                 storage::dvdCardLayout().recordSize());
        QVERIFY(noir.open());
        QCOMPARE(noir.append(dvdCard(QStringLiteral("Il mistero del falco"), QStringLiteral("John Huston")).encode()),
                 1);
    }
    QVERIFY(storage::writePhoto(storage::PhotoNaming::dvdCollection(QStringLiteral("Noir")).path(1),
                                solid(Qt::black, QSize(200, 300))));
    QVERIFY(QDir().mkpath(storage::programPath(QStringLiteral("Documenti_Allegati"))));
    QFile note(storage::programPath(QStringLiteral("Documenti_Allegati/recensione.txt")));
    QVERIFY(note.open(QIODevice::WriteOnly));
    note.write(QByteArray("Un classico.\n").repeated(300));
    note.close();
    QVERIFY(passwordfile::write(scrambler::Encode(passwordfile::normalised(QStringLiteral("altra")))));
    QVERIFY(storage::writeBackup(other, folder + QStringLiteral("/Ripristino.zip")).ok());
    storage::setProgramFolder(folder);
}

struct Run {
    int exitCode = -1;
    bool killed = false;
    bool completed = false; // the driver reached the end of the action
    QStringList messages; // "kind text"
    QString fired; // the operation that failed, empty when none did
    long count = -1; // watched operations of the counted kind (clean runs)
    QMap<QString, long> tally; // watched operations of each kind
    QStringList outside; // writes outside the program folder
    QStringList refused; // "<op> <path>" refused by the file system of lesser means
};

struct Trial {
    QString action;
    QString op = QStringLiteral("any");
    QString mode = QStringLiteral("fail"); // or "kill", "short"
    QString error = QStringLiteral("ENOSPC");
    long at = 0;
    // The folder's file system: "" as it is, "no-renameat2" without a rename
    // that never replaces, "no-link" without links either, "other-disc" with
    // the photo folder on a disc of its own.
    QString variant;
};

class TrialRunner {
public:
    explicit TrialRunner(const QString& base) : base_(base)
    {
        QDir().mkpath(sandbox());
        QDir().mkpath(fixture());
        picture_ = QDir(base_).filePath(QStringLiteral("locandina.jpg"));
        solid(QColor(30, 90, 160), QSize(300, 420)).save(picture_, "JPEG");
        // The package's guide, which a new data folder is seeded with.
        QFile guide(QDir(base_).filePath(QStringLiteral("Guida.pdf")));
        if (guide.open(QIODevice::WriteOnly))
            guide.write(QByteArray("%PDF-1.4 the package's guide\n").repeated(200));
        QFile notes(QDir(base_).filePath(QStringLiteral("scheda.txt")));
        if (notes.open(QIODevice::WriteOnly))
            notes.write(QByteArray("Appunti sul film.\n").repeated(2000));
        // The spreadsheet a collection is imported from.
        QFile films(QDir(base_).filePath(QStringLiteral("film da importare.csv")));
        if (films.open(QIODevice::WriteOnly))
            films.write("Titolo;Regia;Anno;Genere;Colore\n"
                        "La vita \xC3\xA8 bella;Roberto Benigni;1997;Commedia;colore\n"
                        "Am\xC3\xA9lie;Jean-Pierre Jeunet;2001;Commedia;colore\n"
                        "Ladri di biciclette;Vittorio De Sica;1948;Neorealismo;bianco e nero\n"
                        "\xC5\x81\xC3\xB3\x64\xC5\xBA noc\xC4\x85;Jan Kowalski;1965;Dramma;bianco e nero\n");
        // A catalogue of another program with two posters inside it and a loan.
        const auto poster = [](QColor colour) {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            solid(colour, QSize(120, 180)).save(&buffer, "PNG");
            return bytes.toBase64();
        };
        QFile catalogue(QDir(base_).filePath(QStringLiteral("catalogo da importare.xml")));
        if (catalogue.open(QIODevice::WriteOnly))
            catalogue.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<tellico xmlns=\"http://periapsis.org/tellico/\" syntaxVersion=\"11\">\n"
                            "<collection title=\"Film\" type=\"3\"><fields><field name=\"_default\"/></fields>\n"
                            "<entry id=\"1\"><title>Il sorpasso</title><year>1962</year>"
                            "<directors><director>Dino Risi</director></directors><cover>a.png</cover></entry>\n"
                            "<entry id=\"2\"><title>Roma citt\xC3\xA0 aperta</title><year>1945</year>"
                            "<cover>b.png</cover></entry>\n"
                            "<images><image id=\"a.png\" format=\"PNG\" width=\"120\" height=\"180\">"
                            + poster(QColor(200, 40, 40))
                            + "</image><image id=\"b.png\" format=\"PNG\" width=\"120\" height=\"180\">"
                            + poster(QColor(40, 160, 60))
                            + "</image></images>\n"
                              "</collection>\n<borrowers><borrower name=\"Carla Neri\"><loan uid=\"l1\" entryRef=\"2\" "
                              "loanDate=\"2026-11-20\" dueDate=\"2026-12-20\">Con il libretto</loan></borrower>"
                              "</borrowers>\n</tellico>\n");
    }

    QString fixture() const { return QDir(base_).filePath(QStringLiteral("fixture")); }
    QString sandbox() const { return QDir(base_).filePath(QStringLiteral("home")); }

    // A fresh program folder with the fixture in it.
    QString freshFolder()
    {
        const QString folder = QDir(base_).filePath(QStringLiteral("run%1").arg(++runs_));
        copyTree(fixture(), folder);
        return folder;
    }

    Run run(const Trial& trial, const QString& folder, int killAfterMs = -1)
    {
        const QString log = QDir(base_).filePath(QStringLiteral("log%1.txt").arg(runs_));
        QFile::remove(log);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), sandbox());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), sandbox());
        env.insert(QStringLiteral("XDG_CACHE_HOME"), sandbox());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), sandbox());
        env.insert(QStringLiteral("TMPDIR"), sandbox());
        env.remove(QStringLiteral("LUMIVO_FAIL_UNSCRIPTED_MODALS"));
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(FAULT_INJECT));
        env.insert(QStringLiteral("LUMIVO_FAULT_PREFIX"), folder + QLatin1Char('/'));
        // The toolkit's font cache is the system's business, not the program's.
        env.insert(QStringLiteral("LUMIVO_FAULT_ALLOW"), sandbox() + QStringLiteral(":/var/cache/fontconfig/:")
                                                             + QDir(base_).filePath(QStringLiteral("stampa.pdf")));
        env.insert(QStringLiteral("LUMIVO_FAULT_WAIT_ARM"), QStringLiteral("1"));
        env.insert(QStringLiteral("LUMIVO_FAULT_LOG"), log);
        env.insert(QStringLiteral("LUMIVO_FAULT_OP"), trial.op);
        env.insert(QStringLiteral("LUMIVO_FAULT_MODE"), trial.mode);
        env.insert(QStringLiteral("LUMIVO_FAULT_ERRNO"), trial.error);
        env.insert(QStringLiteral("LUMIVO_FAULT_AT"), QString::number(trial.at));
        env.remove(QStringLiteral("LUMIVO_FAULT_NO_RENAMEAT2"));
        env.remove(QStringLiteral("LUMIVO_FAULT_NO_LINK"));
        env.remove(QStringLiteral("LUMIVO_FAULT_OTHER_DISC"));
        if (trial.variant == QLatin1String("no-renameat2") || trial.variant == QLatin1String("no-link"))
            env.insert(QStringLiteral("LUMIVO_FAULT_NO_RENAMEAT2"), QStringLiteral("1"));
        if (trial.variant == QLatin1String("no-link"))
            env.insert(QStringLiteral("LUMIVO_FAULT_NO_LINK"), QStringLiteral("1"));
        if (trial.variant == QLatin1String("other-disc"))
            env.insert(QStringLiteral("LUMIVO_FAULT_OTHER_DISC"), QStringLiteral("1"));

        QProcess child;
        child.setProcessEnvironment(env);
        child.start(QStringLiteral(FAULT_ACTIONS), {trial.action, folder, picture_});
        Run result;
        if (!child.waitForStarted(10000))
            return result;
        if (killAfterMs >= 0) {
            QTest::qSleep(killAfterMs);
            child.kill();
        }
        child.waitForFinished(60000);
        result.killed = child.exitStatus() == QProcess::CrashExit;
        result.exitCode = child.exitCode();
        for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
            if (line.startsWith("MSG "))
                result.messages << QString::fromUtf8(line.mid(4));
            else if (line == "DONE")
                result.completed = true;
        }
        QFile f(log);
        if (f.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : f.readAll().split('\n')) {
                if (line.startsWith("FIRED "))
                    result.fired = QString::fromUtf8(line.mid(6));
                else if (line.startsWith("COUNT "))
                    result.count = line.mid(6).split(' ').value(0).toLong();
                else if (line.startsWith("TALLY "))
                    result.tally.insert(QString::fromUtf8(line.split(' ').value(1)), line.split(' ').value(2).toLong());
                else if (line.startsWith("OUTSIDE "))
                    result.outside << QString::fromUtf8(line.mid(8));
                else if (line.startsWith("REFUSED "))
                    result.refused << QString::fromUtf8(line.mid(8));
            }
        }
        return result;
    }

    QString picture() const { return picture_; }

private:
    QString base_;
    QString picture_;
    int runs_ = 0;
};

bool isFailureMessage(const QString& message)
{
    return message.startsWith(QLatin1String("error ")) || message.startsWith(QLatin1String("warning "))
           || message.startsWith(QLatin1String("plain "));
}

// The program's temporary files in a folder, anywhere below it.
int markedTemporaries(const Snapshot& files)
{
    int marked = 0;
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        marked += storage::isMarkedTemporary(it.key().section(QLatin1Char('/'), -1)) ? 1 : 0;
    return marked;
}

// The program started again on the folder, as after a crash: it takes the
// folder's lock (the dead run's lock is stale) and clears what that run left.
bool restart(const QString& folder) { return shell::claimFolder(folder).lock->held(); }

// Files that differ from both the state before and the state after the action.
QStringList mixedFiles(const Snapshot& before, const Snapshot& after, const Snapshot& now)
{
    QStringList names = before.keys() + after.keys() + now.keys();
    names.removeDuplicates();
    QStringList mixed;
    for (const QString& name : std::as_const(names)) {
        const bool inBefore = before.contains(name), inAfter = after.contains(name), inNow = now.contains(name);
        const bool asBefore = inBefore == inNow && (!inNow || before.value(name) == now.value(name));
        const bool asAfter = inAfter == inNow && (!inNow || after.value(name) == now.value(name));
        if (!asBefore && !asAfter)
            mixed << name;
    }
    return mixed;
}

// The files an action makes that must appear together or not at all: those
// the state after holds and the state before does not, of which `now` holds
// only some. Empty when it holds all or none.
QStringList partlyThere(const Snapshot& before, const Snapshot& after, const Snapshot& now)
{
    QStringList made, missing;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (before.contains(it.key()) || it.value() == "<dir>")
            continue;
        made << it.key();
        if (now.value(it.key()) != it.value())
            missing << it.key();
    }
    return missing.isEmpty() || missing.size() == made.size() ? QStringList() : missing;
}

// After a run and a restart: every file as before or as after, nothing left over.
// Counts the temporary files the run itself had left in `leftBehind`.
QStringList checkAfterRestart(const QString& folder, const Snapshot& before, const Snapshot& after, int* leftBehind,
                              int* leftovers)
{
    *leftBehind += markedTemporaries(snapshot(folder));
    if (!restart(folder))
        return {QStringLiteral("the folder could not be taken again after the run")};
    const Snapshot now = snapshot(folder);
    *leftovers += markedTemporaries(now);
    return mixedFiles(before, after, now);
}

// A backup that could not open a catalogue file is written without it and
// says so: a whole zip that holds a part of what the clean run's holds, told
// to the user as partial, is the outcome the user was told of.
const QString backupZip = QStringLiteral("Copia.zip");
bool isToldPartialCopy(const Run& run, const Snapshot& now, const Snapshot& after)
{
    const bool told = std::any_of(run.messages.cbegin(), run.messages.cend(), [](const QString& m) {
        return m.startsWith(QLatin1String("warning ")) && m.contains(QStringLiteral("è parziale"));
    });
    const QByteArray zip = now.value(backupZip);
    if (!told || !zip.startsWith("<backup>"))
        return false;
    const QList<QByteArray> whole = after.value(backupZip).split('\n');
    const QList<QByteArray> entries = zip.split('\n');
    return std::all_of(entries.cbegin(), entries.cend(), [&whole](const QByteArray& e) { return whole.contains(e); });
}

const QStringList readOnly = {QStringLiteral("print-card")};
// Taking the folder writes its lock and sweeps what a crash left: the catalogue
// is as it was.
const QStringList leavesNoTrace = {QStringLiteral("start-lock")};
// The start of a new data folder, whose restart seeds what the run did not.
const QStringList seedsAtStart = {QStringLiteral("start-seed")};
// A new collection with its photos and loans: whole or not there at all.
const QStringList madeTogether = {QStringLiteral("catalogue-import")};

const QStringList allActions = {
    QStringLiteral("dvd-new"),
    QStringLiteral("dvd-change"),
    QStringLiteral("dvd-duplicate"),
    QStringLiteral("view-columns"),
    QStringLiteral("dvd-photo"),
    QStringLiteral("photo-to-disk"),
    QStringLiteral("photo-remove"),
    QStringLiteral("actor-new"),
    QStringLiteral("actor-change"),
    QStringLiteral("password"),
    QStringLiteral("collection-create"),
    QStringLiteral("collection-delete"),
    QStringLiteral("collection-over-loans"),
    QStringLiteral("collection-import"), // through the import's windows
    QStringLiteral("catalogue-import"), // another program's catalogue, with photos and a loan
    QStringLiteral("film-save"),
    QStringLiteral("film-change"),
    QStringLiteral("attach-new"),
    QStringLiteral("attach-same-name"),
    QStringLiteral("export"),
    QStringLiteral("print-card"),
    QStringLiteral("backup"),
    QStringLiteral("restore"),
    QStringLiteral("save-as-xlsx"),
    QStringLiteral("save-as-csv"),
    QStringLiteral("save-as-xls"),
    QStringLiteral("loan-lend"),
    QStringLiteral("loan-correct"),
    QStringLiteral("loan-return"),
    QStringLiteral("start-lock"),
    QStringLiteral("start-restore"),
    QStringLiteral("start-seed"),
};

// The actions whose rename that never replaces is tried on each file system of lesser means.
// Each action with the file systems of lesser means it has a fall-back for.
const QList<QPair<QString, QString>> fallBackRows = {
    {QStringLiteral("attach-new"), QStringLiteral("no-renameat2")},
    {QStringLiteral("attach-new"), QStringLiteral("no-link")},
    {QStringLiteral("attach-same-name"), QStringLiteral("no-renameat2")},
    {QStringLiteral("attach-same-name"), QStringLiteral("no-link")},
    // A photo folder on another disc: the restore copies what it cannot rename.
    {QStringLiteral("restore"), QStringLiteral("other-disc")},
    {QStringLiteral("start-restore"), QStringLiteral("other-disc")},
};

} // namespace

class TestFaultTrials : public QObject {
    Q_OBJECT

private:
    QTemporaryDir base_;
    std::unique_ptr<TrialRunner> runner_;
    Snapshot before_;

private slots:
    void initTestCase()
    {
        QVERIFY(base_.isValid());
        runner_ = std::make_unique<TrialRunner>(base_.path());
        layFixture(runner_->fixture());
        before_ = snapshot(runner_->fixture());
        QVERIFY(before_.size() >= 6);
    }

    void trials_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("variant");
        for (const QString& action : allActions)
            QTest::newRow(qPrintable(action)) << action << QString();
        for (const auto& [action, variant] : fallBackRows)
            QTest::newRow(qPrintable(action + QLatin1Char('/') + variant)) << action << variant;
    }

    void trials()
    {
        QFETCH(QString, action);
        QFETCH(QString, variant);
        const bool full = qgetenv("LUMIVO_FAULT_TRIALS") == "full";
        const QString row = variant.isEmpty() ? action : action + QLatin1Char('/') + variant;

        // The action without faults: what "after" looks like, its last message
        // (the success the user is told of) and how many operations it makes.
        const QString cleanFolder = runner_->freshFolder();
        const Trial cleanTrial {action, QStringLiteral("any"), QStringLiteral("fail"), QStringLiteral("ENOSPC"), 0,
                                variant};
        const Run clean = runner_->run(cleanTrial, cleanFolder);
        QVERIFY2(clean.completed, qPrintable(row + QStringLiteral(" did not complete")));
        QVERIFY2(clean.outside.isEmpty(), qPrintable(clean.outside.join(QLatin1Char('\n'))));
        // A file system of lesser means must have turned the action to its fall-back.
        if (!variant.isEmpty()) {
            const QString refusal = variant == QLatin1String("no-link")      ? QStringLiteral("link ")
                                    : variant == QLatin1String("other-disc") ? QStringLiteral("cross-disc ")
                                                                             : QStringLiteral("renameat2 ");
            QVERIFY2(std::any_of(clean.refused.cbegin(), clean.refused.cend(),
                                 [&](const QString& r) { return r.startsWith(refusal); }),
                     qPrintable(row + QStringLiteral(": the fall-back was never reached")));
        }
        const Snapshot after = snapshot(cleanFolder);
        // Printing writes nothing of the program's own, and taking the folder
        // leaves nothing but its lock; every other action changes the folder.
        QVERIFY2((after == before_) == (readOnly.contains(action) || leavesNoTrace.contains(action)),
                 qPrintable(row + QStringLiteral(": unexpected outcome")));
        // The success the user is told of: the closing information of a clean run.
        const QString last = clean.messages.isEmpty() ? QString() : clean.messages.last();
        const QString success =
            last.startsWith(QLatin1String("information ")) || last.startsWith(QLatin1String("plain ")) ? last
                                                                                                       : QString();
        if (readOnly.contains(action)) {
            QCOMPARE(clean.count, 0L); // not one operation on the program's files
            return;
        }
        QVERIFY(clean.count > 0);

        // Each operation failed (with two errors, three in the full sweep) and
        // killed; each write, then each positioned write, taking part of its bytes.
        QList<Trial> trials;
        for (long n = 1; n <= clean.count; ++n) {
            const QString error = full || n % 2 ? QStringLiteral("ENOSPC") : QStringLiteral("EIO");
            trials.append({action, QStringLiteral("any"), QStringLiteral("fail"), error, n, variant});
            trials.append({action, QStringLiteral("any"), QStringLiteral("kill"), error, n, variant});
            if (full)
                trials.append(
                    {action, QStringLiteral("any"), QStringLiteral("fail"), QStringLiteral("EACCES"), n, variant});
        }
        for (const QString& op : {QStringLiteral("write"), QStringLiteral("pwrite")})
            for (long n = 1; n <= clean.tally.value(op); ++n)
                trials.append({action, op, QStringLiteral("short"), QStringLiteral("ENOSPC"), n, variant});

        QStringList faults;
        int failures = 0, kills = 0, shortWrites = 0, leftBehind = 0, leftovers = 0;
        for (const Trial& trial : std::as_const(trials)) {
            const QString folder = runner_->freshFolder();
            const Run run = runner_->run(trial, folder);
            const QString kind =
                trial.op == QLatin1String("any") ? trial.mode : trial.mode + QLatin1Char(' ') + trial.op;
            const QString where =
                QStringLiteral("%1 %2 %3 at %4 (%5)").arg(row, kind, trial.error).arg(trial.at).arg(run.fired);
            const bool killed = trial.mode == QLatin1String("kill");
            (killed ? kills : trial.mode == QLatin1String("short") ? shortWrites : failures)++;

            // A data folder whose seeding was cut short is seeded again at
            // its next start, which is what its restart is.
            if (seedsAtStart.contains(action))
                runner_->run(
                    {action, QStringLiteral("any"), QStringLiteral("fail"), QStringLiteral("ENOSPC"), 0, variant},
                    folder);
            QStringList mixed = checkAfterRestart(folder, before_, after, &leftBehind, &leftovers);
            const Snapshot now = snapshot(folder);
            if (isToldPartialCopy(run, now, after))
                mixed.removeAll(backupZip);
            if (!mixed.isEmpty())
                faults << where + QStringLiteral(": neither before nor after: ") + mixed.join(QStringLiteral(", "));
            if (const QStringList missing = partlyThere(before_, after, now);
                madeTogether.contains(action) && !missing.isEmpty())
                faults << where + QStringLiteral(": made only in part, without: ") + missing.join(QStringLiteral(", "));
            if (!run.outside.isEmpty())
                faults << where + QStringLiteral(": wrote outside: ") + run.outside.join(QStringLiteral(", "));
            if (killed)
                continue;
            if (!run.completed)
                faults << where + QStringLiteral(": the program did not survive the failure");
            if (!run.fired.isEmpty() && now != after) {
                if (!success.isEmpty() && run.messages.contains(success))
                    faults << where + QStringLiteral(": success reported: ") + success;
                if (std::none_of(run.messages.cbegin(), run.messages.cend(), isFailureMessage))
                    faults << where + QStringLiteral(": failure not reported (")
                                  + run.messages.join(QStringLiteral(" | ")) + QLatin1Char(')');
            }
        }
        if (full) {
            // Kills at random moments, whatever the program is doing then.
            for (int i = 0; i < 300; ++i) {
                const QString folder = runner_->freshFolder();
                const int ms = int(QRandomGenerator::global()->bounded(600));
                const Run run = runner_->run(
                    {action, QStringLiteral("any"), QStringLiteral("fail"), QStringLiteral("ENOSPC"), 0, variant},
                    folder, ms);
                ++kills;
                if (seedsAtStart.contains(action))
                    runner_->run(
                        {action, QStringLiteral("any"), QStringLiteral("fail"), QStringLiteral("ENOSPC"), 0, variant},
                        folder);
                const QStringList mixed = checkAfterRestart(folder, before_, after, &leftBehind, &leftovers);
                if (!mixed.isEmpty())
                    faults << QStringLiteral("%1 killed after %2 ms: neither before nor after: %3")
                                  .arg(row)
                                  .arg(ms)
                                  .arg(mixed.join(QStringLiteral(", ")));
                if (const QStringList missing = partlyThere(before_, after, snapshot(folder));
                    madeTogether.contains(action) && !missing.isEmpty())
                    faults << QStringLiteral("%1 killed after %2 ms: made only in part, without: %3")
                                  .arg(row)
                                  .arg(ms)
                                  .arg(missing.join(QStringLiteral(", ")));
            }
        }
        if (leftovers > 0)
            faults << QStringLiteral("%1: %2 temporary files left after a restart").arg(row).arg(leftovers);
        qInfo("%s: %ld operations, %d failure points, %d kills, %d short writes, %d temporary files left by the "
              "runs, %d leftovers after restart, %d faults",
              qPrintable(row), clean.count, failures, kills, shortWrites, leftBehind, leftovers, int(faults.size()));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(TestFaultTrials)
#include "test_fault_trials.moc"
