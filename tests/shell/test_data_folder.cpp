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
#include "storage/FolderLock.h"
#include "storage/ProgramFolder.h"
#include "support/ScriptedSeams.h"
#include "support/Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A file that cannot be opened yields the marker "<missing>" instead of empty bytes, so a
// comparison tells a missing file from an empty one.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Creates the parent folders first, because QFile does not make them. WriteOnly truncates, so a
// second call on the same path replaces the old bytes, which is how the tests play a package
// upgrade.
void put(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // QVERIFY returns from this helper alone: the failure is recorded, but the calling test goes
    // on to its next line.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The exact bytes expected in a freshly seeded password file: one section, one key, CRLF line
// ends. The build's initial password is normalised before it is encoded, and the hex digits are
// plain ASCII, so toLatin1() loses nothing.
QByteArray initialPasswordFile()
{
    const QString initial = passwordfile::normalised(QString::fromUtf8(buildconfig::initialPassword));
    return "[Accesso]\r\nValore=" + scrambler::Encode(initial).toLatin1() + "\r\n";
}

// storage::programFolder() reports its folder with a closing slash, while the paths in Places have
// none; expected values go through here to match.
QString slash(const QString& folder) { return folder + QLatin1Char('/'); }

} // namespace

// All tests share one temporary folder, so cleanup() empties it after each of them.
// datafolder::open() also sets the process-wide storage::programFolder(), which several tests read
// back to learn which folder was chosen.
class TestDataFolder : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

    QString at(const QString& relative) const { return dir_.filePath(relative); }

    // An installation: bin/ beside share/lumivo/ with the package's guide.
    datafolder::Places installation(const QByteArray& packageGuide)
    {
        // The bin folder and the package's guide are created, but the user data folder is just
        // named. Its later existence therefore shows that open() made it.
        QDir().mkpath(at(QStringLiteral("usr/bin")));
        put(at(QStringLiteral("usr/share/lumivo/Guida.pdf")), packageGuide);
        datafolder::Places places;
        places.executableFolder = at(QStringLiteral("usr/bin"));
        places.userDataFolder = at(QStringLiteral("home/.local/share/Lumivo"));
        places.packageFolders = installer::packageFolders(places.executableFolder);
        return places;
    }

private slots:
    void init() { QVERIFY(dir_.isValid()); }
    // QTemporaryDir lives as long as the test object, so its folder is removed with everything in
    // it and made again under the same path. The locks are locals of the tests and are already
    // released by now.
    void cleanup()
    {
        QDir(dir_.path()).removeRecursively();
        QDir().mkpath(dir_.path());
    }

    void aCatalogueBesideTheExecutableKeepsThePortableFolder_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("portable");
        QTest::newRow("password file") << QStringLiteral("unins000.dll") << true;
        QTest::newRow("collection") << QStringLiteral("Film di casa.dvd") << true;
        QTest::newRow("actor archive") << QStringLiteral("Archivio_Attori.pro") << true;
        QTest::newRow("director archive") << QStringLiteral("Archivio_Registi.pro") << true;
        QTest::newRow("only the guide") << QStringLiteral("Guida.pdf") << false;
        // A .pro file counts through its full name: the two archives make the folder portable,
        // another .pro does not.
        QTest::newRow("another .pro") << QStringLiteral("Progetto.pro") << false;
    }
    void aCatalogueBesideTheExecutableKeepsThePortableFolder()
    {
        QFETCH(QString, file);
        QFETCH(bool, portable);
        datafolder::Places places = installation("guida");
        // Each row writes the same single byte, so the outcome can differ through the file's name
        // alone.
        put(QDir(places.executableFolder).filePath(file), "x");

        testing::ScriptedMessages messages;
        const std::unique_ptr<storage::FolderLock> lock = datafolder::open(places);
        QVERIFY(lock && lock->held());
        QCOMPARE(messages.count(), 0);
        // Portable rows expect the executable's folder itself; the others expect the user data
        // folder, even though a file lies beside the executable.
        const QString expected = portable ? places.executableFolder : places.userDataFolder;
        QCOMPARE(storage::programFolder(), slash(expected));
        // A portable folder is used as it is: nothing is laid down beside the executable.
        QCOMPARE(QFileInfo::exists(QDir(places.executableFolder).filePath(QStringLiteral("Guida.pdf"))),
                 file == QStringLiteral("Guida.pdf"));
        // The portable case must leave no trace in the user's home, and the installed case must
        // have created the folder there.
        QCOMPARE(QFileInfo::exists(places.userDataFolder), !portable);
    }

    void anInstalledProgramSeedsTheDataFolderAndAnUpgradeBringsItsGuide()
    {
        datafolder::Places places = installation("guida 1");
        const QString data = places.userDataFolder;
        {
            // The inner block ends the first run: its lock is released at the brace. Without that,
            // the next open() would find the folder held and return nothing.
            testing::ScriptedMessages messages;
            const std::unique_ptr<storage::FolderLock> lock = datafolder::open(places);
            QVERIFY(lock && lock->held());
            QCOMPARE(messages.count(), 0);
        }
        QCOMPARE(storage::programFolder(), slash(data));
        QCOMPARE(contents(data + QStringLiteral("/unins000.dll")), initialPasswordFile());
        QCOMPARE(contents(data + QStringLiteral("/Guida.pdf")), QByteArray("guida 1"));

        // The user changes the password; the package is upgraded.
        QVERIFY(passwordfile::write(scrambler::Encode(QStringLiteral("MIA"))));
        const QByteArray changed = contents(data + QStringLiteral("/unins000.dll"));
        put(at(QStringLiteral("usr/share/lumivo/Guida.pdf")), "guida 2");
        // The returned lock is a temporary that dies at the end of this statement, so the folder
        // is free again for the open() that follows.
        QVERIFY(datafolder::open(places));
        QCOMPARE(contents(data + QStringLiteral("/unins000.dll")), changed);
        QCOMPARE(contents(data + QStringLiteral("/Guida.pdf")), QByteArray("guida 2"));

        // A guide the user put there is the user's, whatever the package brings.
        put(data + QStringLiteral("/Guida.pdf"), "la mia guida");
        // The package changes once more, so an open() that copied the newer guide regardless would
        // overwrite the user's text and fail the comparison below.
        put(at(QStringLiteral("usr/share/lumivo/Guida.pdf")), "guida 3");
        QVERIFY(datafolder::open(places));
        QCOMPARE(contents(data + QStringLiteral("/Guida.pdf")), QByteArray("la mia guida"));
        QCOMPARE(contents(data + QStringLiteral("/unins000.dll")), changed);
    }

    // Neither the executable's own share folder nor the first entry of the search path holds a
    // guide, so the lookup has to go on past both to reach opt/share/lumivo.
    void aRelocatedInstallFindsItsGuideThroughTheDataSearchPath()
    {
        put(at(QStringLiteral("opt/share/lumivo/Guida.pdf")), "guida di sistema");
        const QByteArray saved = qgetenv("XDG_DATA_DIRS");
        qputenv("XDG_DATA_DIRS", at(QStringLiteral("altro")).toUtf8() + ':' + at(QStringLiteral("opt/share")).toUtf8());
        datafolder::Places places;
        places.executableFolder = at(QStringLiteral("somewhere/bin"));
        places.userDataFolder = at(QStringLiteral("data"));
        places.packageFolders = installer::packageFolders(places.executableFolder);
        // The list of folders was worked out in the call above, so the variable can be restored
        // here, before a failing check could leave the test early and pass the altered value to
        // later ones.
        qputenv("XDG_DATA_DIRS", saved);
        QCOMPARE(places.packageFolders.first(), at(QStringLiteral("somewhere/share/lumivo")));

        QVERIFY(datafolder::open(places));
        QCOMPARE(contents(at(QStringLiteral("data/Guida.pdf"))), QByteArray("guida di sistema"));
    }

    void aChosenFolderWinsAndIsSeededTheSameWay()
    {
        datafolder::Places places = installation("guida");
        // Without a chosen folder this file would make the run portable. Its content must not
        // reach the chosen folder either, which gets the initial password file.
        put(QDir(places.executableFolder).filePath(QStringLiteral("unins000.dll")), "portatile");
        places.chosen = at(QStringLiteral("scelta/nuova"));
        const std::unique_ptr<storage::FolderLock> lock = datafolder::open(places);
        QVERIFY(lock && lock->held());
        QCOMPARE(storage::programFolder(), slash(places.chosen));
        QCOMPARE(contents(places.chosen + QStringLiteral("/unins000.dll")), initialPasswordFile());
        QCOMPARE(contents(places.chosen + QStringLiteral("/Guida.pdf")), QByteArray("guida"));
        QVERIFY(!QFileInfo::exists(places.userDataFolder));
    }

    void aSecondProgramOnTheDataFolderSaysItIsOpenAndStops()
    {
        const datafolder::Places places = installation("guida");
        testing::ScriptedMessages messages;
        // The first lock has to stay alive in a named variable; the second call, in the same
        // process, then meets a folder that is held. The count of one message also shows that the
        // first call was silent.
        const std::unique_ptr<storage::FolderLock> first = datafolder::open(places);
        QVERIFY(first && first->held());
        QVERIFY(!datafolder::open(places));
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.lastKind(), ui::MessageKind::Warning);
        QCOMPARE(messages.lastText(),
                 QStringLiteral("Attenzione: il catalogo contenuto in questa cartella è già aperto "
                                "in un'altra finestra di Lumivo."));
    }

    void aFolderThatCannotBeMadeStopsTheStartWithAMessage()
    {
        datafolder::Places places = installation("guida");
        // A plain file stands where a parent folder is needed, so creating the folder fails for
        // every user, root included, and no permissions have to be changed.
        put(at(QStringLiteral("file")), "non una cartella");
        places.userDataFolder = at(QStringLiteral("file/Lumivo"));
        testing::ScriptedMessages messages;
        QVERIFY(!datafolder::open(places));
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.lastKind(), ui::MessageKind::Error);
        QCOMPARE(messages.lastText(), datafolder::unusableText(places.userDataFolder));
        QVERIFY(messages.lastText().contains(QStringLiteral("Impossibile usare la cartella dei dati")));
    }

    void aFolderThatMayNotBeWrittenStopsTheStartWithAMessage_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("existing, read-only") << QStringLiteral("sola-lettura");
        QTest::newRow("missing, under a read-only folder") << QStringLiteral("sola-lettura/Lumivo");
    }
    void aFolderThatMayNotBeWrittenStopsTheStartWithAMessage()
    {
        QFETCH(QString, folder);
        datafolder::Places places = installation("guida");
        QDir().mkpath(at(QStringLiteral("sola-lettura")));
        places.chosen = at(folder);
        // QTemporaryDir creates its folder for the owner alone; it is opened up so that the
        // unprivileged user can reach the read-only folder inside it.
        testsupport::openToEveryone(dir_.path());
        QFile::setPermissions(at(QStringLiteral("sola-lettura")),
                              QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
        // Root ignores the permission bits, so the check needs an unprivileged user. The body
        // reports by text, empty for success, because QVERIFY expands to a plain return and does
        // not fit a function with a result.
        RUN_UNPRIVILEGED([&]() -> QString {
            testing::ScriptedMessages messages;
            if (datafolder::open(places))
                return QStringLiteral("the folder was taken");
            if (messages.count() != 1 || messages.lastText() != datafolder::unusableText(places.chosen))
                return QStringLiteral("message: ") + messages.lastText();
            // Hidden entries are listed too, so a dot file left by a failed attempt counts as
            // something written, as does a newly made Lumivo folder in the second row.
            if (QDir(at(QStringLiteral("sola-lettura")))
                    .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                    .size())
                return QStringLiteral("something was written");
            return QString();
        });
    }
};

QTEST_MAIN(TestDataFolder)
#include "test_data_folder.moc"
