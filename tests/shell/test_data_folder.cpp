// The program folder of a run: a portable copy keeps its catalogue beside the
// executable; an installed program keeps it in the user's data folder, seeded
// with the password file and the package's guide; --cartella names it. A folder
// that cannot be used stops the start with a message, and so does a folder that
// another running program holds.
#include "BuildConfig.h"
#include "shell/Crypt.h"
#include "shell/DataFolder.h"
#include "shell/Installer.h"
#include "shell/PasswordFile.h"
#include "storage/ArchiveMessages.h"
#include "storage/FolderLock.h"
#include "storage/ProgramFolder.h"
#include "support/FileModes.h"
#include "support/LockHolder.h"
#include "support/ScriptedSeams.h"
#include "support/SearchPaths.h"
#include "support/Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Gives "<missing>" for a file that cannot be opened, so a comparison tells an absent file from an
// empty one, and a failed check prints a readable value.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Makes the parent folders first and truncates what is there, so a second call on the same path
// replaces the content. The bytes are flushed when `file` goes out of scope, before the caller
// goes on. A failed QVERIFY leaves only this helper: the test is marked as failed, but its
// remaining lines still run.
void put(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The bytes a freshly seeded password file must have, CR LF endings included. They are worked out
// from the build's initial password with the program's own normalising and encoding, so a build
// with another password needs no change here.
QByteArray initialPasswordFile()
{
    const QString initial = passwordfile::normalised(QString::fromUtf8(buildconfig::initialPassword));
    return "[Accesso]\r\nValore=" + scrambler::Encode(initial).toLatin1() + "\r\n";
}

// storage::programFolder() ends in a slash, while the paths in shell::Places are written here
// without one; this brings the second form to the first for comparing.
QString slash(const QString& folder) { return folder + QLatin1Char('/'); }

} // namespace

// Each test lays out folders under `dir_`, describes them in a shell::Places and calls
// shell::open, which returns null when the start is refused. The lock it returns holds the folder
// for as long as the pointer lives, so a test that opens the same folder again must first let the
// earlier one go, unless the refusal is what it checks.
class TestDataFolder : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

    // Only builds the path; nothing is created on disk, so a test can name a folder that must not
    // exist yet.
    QString at(const QString& relative) const { return dir_.filePath(relative); }

    // An installation: bin/ beside share/lumivo/ with the package's guide.
    shell::Places installation(const QByteArray& packageGuide)
    {
        // The executable's folder and the guide are really made, but the user data folder is only
        // named: tests rely on its absence to tell whether shell::open made it. `chosen` stays
        // empty, which stands for a run without --cartella.
        QDir().mkpath(at(QStringLiteral("usr/bin")));
        put(at(QStringLiteral("usr/share/lumivo/Guida.pdf")), packageGuide);
        shell::Places places;
        places.executableFolder = at(QStringLiteral("usr/bin"));
        places.userDataFolder = at(QStringLiteral("home/.local/share/Lumivo"));
        // Worked out from the executable's folder, so that has to be set first: usr/bin leads to
        // usr/share/lumivo, where the guide was just put.
        places.packageFolders = installer::packageFolders(places.executableFolder);
        return places;
    }

private slots:
    void init() { QVERIFY(dir_.isValid()); }
    // `dir_` lives as long as the test object, so its path is emptied and made again after each
    // test and each data row. Without this, a password file or a data folder left by one row would
    // change which folder the next row opens.
    void cleanup()
    {
        QDir(dir_.path()).removeRecursively();
        QDir().mkpath(dir_.path());
    }

    void aCatalogueBesideTheExecutableKeepsThePortableFolder_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("portable");
        // The first four rows are names that mark a catalogue. The last two show the limits: a
        // guide is not enough, and a .pro file counts by its whole name, not by its ending.
        QTest::newRow("password file") << QStringLiteral("unins000.dll") << true;
        QTest::newRow("collection") << QStringLiteral("Film di casa.dvd") << true;
        QTest::newRow("actor archive") << QStringLiteral("Archivio_Attori.pro") << true;
        QTest::newRow("director archive") << QStringLiteral("Archivio_Registi.pro") << true;
        QTest::newRow("only the guide") << QStringLiteral("Guida.pdf") << false;
        QTest::newRow("another .pro") << QStringLiteral("Progetto.pro") << false;
    }
    void aCatalogueBesideTheExecutableKeepsThePortableFolder()
    {
        QFETCH(QString, file);
        QFETCH(bool, portable);
        shell::Places places = installation("guida");
        // The content is a single letter, not a valid password file or archive, so the choice of
        // folder can rest only on the file's name.
        put(QDir(places.executableFolder).filePath(file), "x");

        // Set up before shell::open so that it is in place for whatever message the start may
        // show; the count below then proves that the start was silent.
        testing::ScriptedMessages messages;
        const std::unique_ptr<storage::FolderLock> lock = shell::open(places);
        QVERIFY(lock && lock->held());
        QCOMPARE(messages.count(), 0);
        const QString expected = portable ? places.executableFolder : places.userDataFolder;
        QCOMPARE(storage::programFolder(), slash(expected));
        // A portable folder is used as it is: nothing is laid down beside the executable.
        QCOMPARE(QFileInfo::exists(QDir(places.executableFolder).filePath(QStringLiteral("Guida.pdf"))),
                 file == QStringLiteral("Guida.pdf"));
        // The two folders exclude each other. With "unins000.dll" beside the executable the data
        // folder must not even be created; with "Progetto.pro" there it must be.
        QCOMPARE(QFileInfo::exists(places.userDataFolder), !portable);
    }

    // Follows one data folder through three starts, with the package's guide going from "guida 1"
    // to "guida 2" to "guida 3". The second start replaces the guide, since it is still the one
    // the program laid down; the third leaves it, since the user's text has taken its place.
    void anInstalledProgramSeedsTheDataFolderAndAnUpgradeBringsItsGuide()
    {
        shell::Places places = installation("guida 1");
        const QString data = places.userDataFolder;
        {
            // The block ends the first run: the lock is released at its closing brace, and the
            // later starts on the same folder would be refused without that.
            testing::ScriptedMessages messages;
            const std::unique_ptr<storage::FolderLock> lock = shell::open(places);
            QVERIFY(lock && lock->held());
            QCOMPARE(messages.count(), 0);
        }
        QCOMPARE(storage::programFolder(), slash(data));
        QCOMPARE(contents(data + QStringLiteral("/unins000.dll")), initialPasswordFile());
        QCOMPARE(contents(data + QStringLiteral("/Guida.pdf")), QByteArray("guida 1"));

        // The user changes the password; the package is upgraded.
        QVERIFY(passwordfile::write(scrambler::Encode(QStringLiteral("MIA"))));
        // passwordfile::write takes no path, so it depends on the program folder set by the start
        // above. The bytes are read back after the change and compared after both later starts, to
        // show that seeding never overwrites an existing password file.
        const QByteArray changed = contents(data + QStringLiteral("/unins000.dll"));
        put(at(QStringLiteral("usr/share/lumivo/Guida.pdf")), "guida 2");
        // The returned lock is a temporary that dies at the end of this statement, which frees the
        // folder for the next start.
        QVERIFY(shell::open(places));
        QCOMPARE(contents(data + QStringLiteral("/unins000.dll")), changed);
        QCOMPARE(contents(data + QStringLiteral("/Guida.pdf")), QByteArray("guida 2"));

        // A guide the user put there is the user's, whatever the package brings.
        put(data + QStringLiteral("/Guida.pdf"), "la mia guida");
        // The package's guide has to change as well: with the old one still in place, an untouched
        // user guide would not show that an upgrade respects it.
        put(at(QStringLiteral("usr/share/lumivo/Guida.pdf")), "guida 3");
        QVERIFY(shell::open(places));
        QCOMPARE(contents(data + QStringLiteral("/Guida.pdf")), QByteArray("la mia guida"));
        QCOMPARE(contents(data + QStringLiteral("/unins000.dll")), changed);
    }

    void aRelocatedInstallFindsItsGuideThroughTheDataSearchPath()
    {
        SKIP_UNLESS_DATA_SEARCH_PATH();
        put(at(QStringLiteral("opt/share/lumivo/Guida.pdf")), "guida di sistema");
        // The variable belongs to the whole process, so it is put back as soon as the package
        // folders have been worked out. shell::open then runs without the altered path and can
        // find the guide only through the list stored in `places`.
        const QByteArray saved = qgetenv("XDG_DATA_DIRS");
        // Two entries separated by a colon, the first of which does not exist: the guide is found
        // only if the search goes on to the second.
        qputenv("XDG_DATA_DIRS", at(QStringLiteral("altro")).toUtf8() + ':' + at(QStringLiteral("opt/share")).toUtf8());
        // Filled in by hand, because installation() would put a guide beside the executable's
        // folder and the search path would never be needed.
        shell::Places places;
        places.executableFolder = at(QStringLiteral("somewhere/bin"));
        places.userDataFolder = at(QStringLiteral("data"));
        places.packageFolders = installer::packageFolders(places.executableFolder);
        qputenv("XDG_DATA_DIRS", saved);
        // The folder next to bin keeps first place although it does not exist here, so the start
        // below has to pass over it.
        QCOMPARE(places.packageFolders.first(), at(QStringLiteral("somewhere/share/lumivo")));

        QVERIFY(shell::open(places));
        QCOMPARE(contents(at(QStringLiteral("data/Guida.pdf"))), QByteArray("guida di sistema"));
    }

    void aChosenFolderWinsAndIsSeededTheSameWay()
    {
        shell::Places places = installation("guida");
        // Makes the executable's folder a portable catalogue, which would be used if no folder
        // were chosen. Its content differs from the initial password file, so the comparison below
        // also shows that the new folder was seeded, not copied from here.
        put(QDir(places.executableFolder).filePath(QStringLiteral("unins000.dll")), "portatile");
        // Neither "scelta" nor "nuova" exists, so the start has to make both levels.
        places.chosen = at(QStringLiteral("scelta/nuova"));
        const std::unique_ptr<storage::FolderLock> lock = shell::open(places);
        QVERIFY(lock && lock->held());
        QCOMPARE(storage::programFolder(), slash(places.chosen));
        QCOMPARE(contents(places.chosen + QStringLiteral("/unins000.dll")), initialPasswordFile());
        QCOMPARE(contents(places.chosen + QStringLiteral("/Guida.pdf")), QByteArray("guida"));
        QVERIFY(!QFileInfo::exists(places.userDataFolder));
    }

    void aSecondProgramOnTheDataFolderSaysItIsOpenAndStops()
    {
        const shell::Places places = installation("guida");
        testing::ScriptedMessages messages;
        const std::unique_ptr<storage::FolderLock> first = shell::open(places);
        QVERIFY(first && first->held());
        // `first` is still alive, so the folder is held. The refusal works even between two opens
        // in one process, and since the first was silent, the single message counted below comes
        // from this one.
        QVERIFY(!shell::open(places));
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.lastKind(), ui::MessageKind::Warning);
        QCOMPARE(messages.lastText(),
                 QStringLiteral("Attenzione: il catalogo contenuto in questa cartella è già aperto "
                                "in un'altra finestra di Lumivo."));
    }

    void aFolderThatCannotBeMadeStopsTheStartWithAMessage()
    {
        shell::Places places = installation("guida");
        // A plain file stands where a parent folder is needed, so creation fails whatever the
        // user's rights. That is why this test needs no unprivileged run, unlike the read-only
        // ones below.
        put(at(QStringLiteral("file")), "non una cartella");
        places.userDataFolder = at(QStringLiteral("file/Lumivo"));
        testing::ScriptedMessages messages;
        QVERIFY(!shell::open(places));
        QCOMPARE(messages.count(), 1);
        // An unusable folder is an error, while a folder already open elsewhere is only a warning.
        QCOMPARE(messages.lastKind(), ui::MessageKind::Error);
        // The option stands on a line of its own, which no wrapping splits.
        QCOMPARE(
            messages.lastText(),
            QStringLiteral("Impossibile usare la cartella dei dati di Lumivo:\n%1\n\nLa cartella non può essere "
                           "creata oppure non permette la scrittura. Controllare i permessi della cartella, oppure "
                           "avviare Lumivo indicando una cartella in cui sia possibile scrivere:\n\n"
                           "lumivo --cartella CARTELLA")
                .arg(QDir::toNativeSeparators(QDir::cleanPath(places.userDataFolder))));
    }

    // A read-only folder that holds a password file (and no lock file) is no
    // more usable than an empty one: it cannot be locked.
    void aFolderThatMayNotBeWrittenStopsTheStartWithAMessage_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("passwordFile");
        QTest::newRow("existing, read-only") << QStringLiteral("sola-lettura") << false;
        QTest::newRow("missing, under a read-only folder") << QStringLiteral("sola-lettura/Lumivo") << false;
        QTest::newRow("read-only, with a password file") << QStringLiteral("sola-lettura") << true;
    }
    void aFolderThatMayNotBeWrittenStopsTheStartWithAMessage()
    {
        QFETCH(QString, folder);
        QFETCH(bool, passwordFile);
        SKIP_UNLESS_READ_ONLY_FOLDERS();
        shell::Places places = installation("guida");
        QDir().mkpath(at(QStringLiteral("sola-lettura")));
        const QString password = at(QStringLiteral("sola-lettura/unins000.dll"));
        // Has to be written before the folder loses its write permission below.
        if (passwordFile)
            put(password, initialPasswordFile());
        // The exact listing expected after the refused start: just the password file, or nothing
        // at all.
        const QStringList held = passwordFile ? QStringList {QStringLiteral("unins000.dll")} : QStringList();
        places.chosen = at(folder);
        // QTemporaryDir makes its folder for the owner alone, so the unprivileged user could not
        // reach the folders inside it. The read-only mode is set afterwards so that it has the
        // last word.
        testsupport::openToEveryone(dir_.path());
        QFile::setPermissions(at(QStringLiteral("sola-lettura")),
                              QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
        // Runs without privileges because root may write in a folder whatever its mode, and the
        // refusal would never happen. The lambda reports a failure as text, and an empty string
        // means success.
        RUN_UNPRIVILEGED([&]() -> QString {
            testing::ScriptedMessages messages;
            if (shell::open(places))
                return QStringLiteral("the folder was taken");
            if (messages.count() != 1 || messages.lastText() != shell::unusableText(places.chosen))
                return QStringLiteral("message: ") + messages.lastText();
            // Hidden entries are listed too, so a lock file left behind by the failed start would
            // show up here.
            if (QDir(at(QStringLiteral("sola-lettura")))
                    .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                != held)
                return QStringLiteral("something was written");
            return QString();
        });
        if (passwordFile)
            QCOMPARE(contents(password), initialPasswordFile());
    }

    // The data folder the program makes, and what it seeds there, is its
    // user's alone; a chosen folder that is there already keeps its mode.
    void aNewDataFolderIsPrivate_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::addColumn<bool>("existing");
        QTest::addColumn<int>("folderMode");
        // Modes are octal. The first two rows expect 0700 from the program; in the last the folder
        // stands at 0755 beforehand and must stay so.
        QTest::newRow("installed") << true << false << 0700;
        QTest::newRow("--cartella, made") << false << false << 0700;
        QTest::newRow("--cartella, there already") << false << true << 0755;
    }
    void aNewDataFolderIsPrivate()
    {
        QFETCH(bool, installed);
        QFETCH(bool, existing);
        QFETCH(int, folderMode);
        SKIP_UNLESS_FILE_MODES();
        shell::Places places = installation("guida");
        if (!installed)
            places.chosen = at(QStringLiteral("catalogo"));
        const QString folder = installed ? places.userDataFolder : places.chosen;
        // In the other rows the folder must not exist yet, since the mode under test is the one
        // shell::open gives it.
        if (existing) {
            QVERIFY(QDir().mkpath(folder));
        }
        testsupport::openToEveryone(dir_.path());
        if (existing) {
            // The user's own folder, as one made by hand is.
            QVERIFY(testsupport::giveToUnprivilegedUser(folder));
            // This is 0755, the mode the data row expects to find unchanged. It lets only the
            // owner write, so the folder has to belong to the unprivileged user before the start
            // can lock and seed it.
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                      | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                                      | QFile::ExeOther));
        }
        const auto mode = testsupport::modeOf;
        RUN_UNPRIVILEGED([&]() -> QString {
            // With this mask a folder made with default rights would get 0755 and a file 0644.
            // Finding 0700 and 0600 therefore shows that the program restricts them itself and
            // does not owe it to the tester's own mask.
            testsupport::setUmask(022);
            testing::ScriptedMessages messages;
            if (!shell::open(places))
                return QStringLiteral("the folder was not taken: ") + messages.lastText();
            if (mode(folder) != folderMode)
                return QStringLiteral("the folder has mode %1").arg(mode(folder), 0, 8);
            // Checked in every row: even in a chosen folder that stays at 0755, the files the
            // program adds are readable by their owner alone.
            for (const char* file : {"unins000.dll", "Guida.pdf", ".lumivo.lock"})
                if (mode(folder + QLatin1Char('/') + QLatin1String(file)) != 0600)
                    return QStringLiteral("%1 has mode %2")
                        .arg(QLatin1String(file))
                        .arg(mode(folder + '/' + file), 0, 8);
            return QString();
        });
    }

    // The access error says where the data are: the program's own folder for
    // a portable copy, the data folder, by name, for an installed program or
    // a chosen folder.
    void theAccessErrorNamesTheFolderInUse_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("portable") << QStringLiteral("portable");
        QTest::newRow("installed") << QStringLiteral("installed");
        QTest::newRow("--cartella") << QStringLiteral("chosen");
    }
    void theAccessErrorNamesTheFolderInUse()
    {
        QFETCH(QString, kind);
        shell::Places places = installation("guida");
        if (kind == QLatin1String("portable"))
            put(QDir(places.executableFolder).filePath(QStringLiteral("unins000.dll")), "x");
        if (kind == QLatin1String("chosen"))
            places.chosen = at(QStringLiteral("catalogo"));
        testing::ScriptedMessages messages;
        // accessError() takes no argument, so the folder it names comes from what this start has
        // set; it has to run before the text is compared.
        const std::unique_ptr<storage::FolderLock> lock = shell::open(places);
        QVERIFY(lock && lock->held());
        const QString first = QStringLiteral("Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\r");
        // For a portable copy this is the empty `chosen`, which does no harm: that branch of the
        // comparison expects a text without a path.
        const QString folder = kind == QLatin1String("installed") ? places.userDataFolder : places.chosen;
        QCOMPARE(storage::messages::accessError(),
                 kind == QLatin1String("portable")
                     ? first
                           + QStringLiteral("Accertarsi di possedere i privilegi di scrittura nella cartella di "
                                            "installazione del programma.")
                     : first
                           + QStringLiteral("Accertarsi di possedere i privilegi di scrittura nella cartella dei "
                                            "dati di Lumivo «%1».")
                                 .arg(QDir::toNativeSeparators(QDir::cleanPath(folder))));
    }

    // What a kill or a power cut can leave in the lock file, or a folder
    // carried from another computer: none of it is a running program.
    void aLockFileLeftBehindNeverRefusesTheStart_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        // Breaks off inside the name of the second field, so the computer and the process are both
        // lost.
        QTest::newRow("cut short") << QByteArray("Lumivo\ncompu");
        QTest::newRow("another computer, its program gone")
            << QByteArray("Lumivo\ncomputer=portatile-di-anna\nprocesso=4242\ndal=2026-12-24T21:00:00\n");
        QTest::newRow("not text") << QByteArray::fromHex("fffe0001676172626167650000");
    }
    void aLockFileLeftBehindNeverRefusesTheStart()
    {
        QFETCH(QByteArray, content);
        shell::Places places = installation("guida");
        places.chosen = at(QStringLiteral("catalogo"));
        // Makes the folder and its lock file, but nobody holds a lock on it: the start must go by
        // the lock itself, not by the file's presence or by what it says.
        put(places.chosen + QLatin1Char('/') + storage::folderLockName, content);

        testing::ScriptedMessages messages;
        const std::unique_ptr<storage::FolderLock> lock = shell::open(places);
        QVERIFY(lock && lock->held());
        QCOMPARE(messages.count(), 0);
        // Seeding still takes place although the folder was there already with a file in it.
        QVERIFY(QFileInfo::exists(places.chosen + QStringLiteral("/unins000.dll")));
    }

    // A second process holds the folder, its lock file naming a computer.
    void aLiveLockRefusesTheStartAndNamesTheOtherComputer_data()
    {
        QTest::addColumn<QString>("computer");
        QTest::addColumn<QString>("message");
        QTest::newRow("another computer") << QStringLiteral("studio-pc")
                                          << QStringLiteral("Attenzione: il catalogo contenuto in questa cartella è "
                                                            "già aperto in Lumivo su un altro computer (studio-pc).");
        // The name is asked of the system at run time, so that the row matches whichever machine
        // runs it. The message then speaks of another window, not of another computer.
        QTest::newRow("this computer") << QSysInfo::machineHostName()
                                       << QStringLiteral("Attenzione: il catalogo contenuto in questa cartella è "
                                                         "già aperto in un'altra finestra di Lumivo.");
    }
    void aLiveLockRefusesTheStartAndNamesTheOtherComputer()
    {
        QFETCH(QString, computer);
        QFETCH(QString, message);
        shell::Places places = installation("guida");
        places.chosen = at(QStringLiteral("catalogo"));
        // The folder has to be there before the holder can create its lock file in it;
        // shell::open, which would otherwise make it, comes only later.
        QVERIFY(QDir().mkpath(places.chosen));
        const QString lockFile = places.chosen + QLatin1Char('/') + storage::folderLockName;
        const QByteArray content = "Lumivo\ncomputer=" + computer.toUtf8() + "\nprocesso=1\n";

        // The holder takes the lock, says so, and keeps it until it is told to end.
        testsupport::LockHolder holder;
        // An empty answer means the lock is held; otherwise it carries the reason, which the next
        // line prints. Going on without the lock would make the refusal below fail for the wrong
        // cause.
        const QString why = holder.holdFile(lockFile, content);
        QVERIFY2(why.isEmpty(), qPrintable(why));
        {
            // Kept in a block of its own so that these scripted messages are gone before the
            // second set is made, whose count has to start from zero.
            testing::ScriptedMessages messages;
            QVERIFY(!shell::open(places));
            QCOMPARE(messages.count(), 1);
            QCOMPARE(messages.lastKind(), ui::MessageKind::Warning);
            QCOMPARE(messages.lastText(), message);
        }
        // Once the holder has gone, however it went, the folder opens.
        QVERIFY(holder.release());
        testing::ScriptedMessages messages;
        // The lock file written by the holder named a computer and a process, yet once the lock is
        // released that text no longer matters and the start is silent.
        const std::unique_ptr<storage::FolderLock> lock = shell::open(places);
        QVERIFY(lock && lock->held());
        QCOMPARE(messages.count(), 0);
    }
};

QTEST_MAIN(TestDataFolder)
#include "test_data_folder.moc"
