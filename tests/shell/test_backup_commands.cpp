// The hub's backup and restore commands, and the command line run as the real
// executable without a display: the scheduled copy, which asks for nothing, the
// list of the options, the version and a command line that cannot be followed.
#include "shell/Avvio.h"
#include "shell/BackupTexts.h"
#include "shell/Installer.h"
#include "shell/Password.h"
#include "shell/WindowSet.h"
#include "storage/Backup.h"
#include "storage/CardLayouts.h"
#include "storage/ProgramFolder.h"
#include "storage/Restore.h"
#include "storage/ZipLibrary.h"
#include "support/ConsoleLines.h"
#include "support/Links.h"
#include "support/ProgramRuns.h"
#include "support/ScriptedSeams.h"
#include "support/SearchPaths.h"
#include "support/TemporaryProgramFolder.h"
#include "ui/HelpTopics.h"
#include "ui/StatusLine.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {
using testsupport::bytesOf;
using testsupport::headless;
using testsupport::put;
using testsupport::Run;

// Every file below `folder` with its bytes, hidden ones too.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    // The keys are paths relative to the folder and the values are whole contents, so two
    // snapshots compare equal when the same files hold the same bytes. A file added, removed,
    // renamed or changed makes them differ; an empty folder leaves no trace, since the iterator is
    // asked for files. The tests take one snapshot before a command and compare it after, to show
    // that a refusal touched nothing.
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(folder).relativeFilePath(path), bytesOf(path));
    }
    return files;
}

// The real executable, run as a scheduled job runs it.
Run runLumivo(const QStringList& args, const QProcessEnvironment& env = headless(), const QString& workingFolder = {},
              const QString& program = QStringLiteral(LUMIVO_EXECUTABLE))
{
    // The defaults are the common case: the built executable, an environment without a display and
    // no particular working folder. commandLine passes another program and environment when the
    // zip library has to fail, and commandLineRefusesCatalogueFiles passes a working folder so
    // that a relative target can be tried.
    return testsupport::runProgram(program, args, env, workingFolder);
}

// What `lumivo --help` prints, word for word.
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

// This suffix follows the name of a left-out link in the hub's message, on standard error and in
// backupDoneText alike, so a change of the wording in the program has to be matched here once for
// the three tests that expect it.
const QString outsideLink =
    QStringLiteral("(collegamento a un file esterno alla cartella del programma o inesistente)");
} // namespace

// The tests of the hub run inside this process on folder_, while those of the command line start
// the executable and read its exit code, its two output streams and the files it leaves. Qt Test
// runs the slots in the order they are declared, and dir_ lives through all of them, so what one
// test leaves on disk is there for the next.
class TestBackupCommands : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    // It ends with a slash, because the tests build paths by plain joining, as in folder_ +
    // "Horror.dvd". Several tests count exactly four files in a copy of it, so a test that adds a
    // catalogue file here has to take it away again.
    QString folder_;

    // Lays the smallest catalogue that has one file of each kind used here: a collection, an
    // archive of people, a photo and the password file. These are the four files that the tests
    // expect in a complete copy. The tag goes into all four, so a catalogue laid with "B" differs
    // from one laid with "A" in every file. Files already there under other names are left alone.
    void layCatalogue(const QString& f, const QByteArray& tag)
    {
        // One whole record of 'w' bytes comes first and the tag after it. With the tag "A" the
        // file is one byte longer than a record, and the restore question still counts one card.
        QVERIFY(put(f + "Western.dvd", QByteArray(storage::dvdCardLayout().recordSize(), 'w') + tag));
        QVERIFY(put(f + "Archivio_Attori.pro", tag));
        QVERIFY(put(f + "Collezione_DVD/Western_Foto_1.jpg", "jpeg" + tag));
        // The tag is written in hexadecimal, so "A" gives Valore=41 and "R" gives Valore=52.
        QVERIFY(put(f + "unins000.dll", "[Accesso]\nValore=" + tag.toHex() + "\n"));
    }

private slots:
    // Qt Test calls this slot before the first test. The windows built later in this process take
    // their data folder from setProgramFolder; the executable runs as a separate process and does
    // not see it, which is why those tests pass --cartella.
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        folder_ = dir_.filePath("programma/");
        QDir().mkpath(folder_);
        storage::setProgramFolder(folder_);
    }

    // A click runs its slot before click() returns, so the answer of the file dialog is queued
    // first and the recorded dialogs and messages can be read on the next line. The text button
    // and the icon beside it are both tried, one with a file chosen and one with the dialog
    // cancelled.
    void backupFromTheHub()
    {
        layCatalogue(folder_, "A");
        WindowSet windows;
        TfrmAvvio* hub = windows.avvio();
        hub->show();
        auto* panInfo = hub->findChild<QLabel*>("panInfo");
        QVERIFY(panInfo);
        auto* btnCopia = hub->findChild<QAbstractButton*>("btnCopia");
        QVERIFY(btnCopia && hub->findChild<QAbstractButton*>("imgCopia"));
        QVERIFY(!hub->findChild<ui::StatusLine*>()->hintOf(btnCopia).isEmpty());

        testing::ScriptedFileDialogs files;
        testing::ScriptedMessages messages;
        const QString zip = dir_.filePath("copia.zip");
        files.answerNext(zip);
        btnCopia->click();
        QCOMPARE(files.asked().size(), 1);
        // The proposed name carries the day in year-month-day order: on 5 March 2026 it is
        // Lumivo_copia_2026-03-05.zip.
        QCOMPARE(files.asked().first().proposedName,
                 QStringLiteral("Lumivo_copia_%1.zip").arg(QDate::currentDate().toString("yyyy-MM-dd")));
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.lastKind(), ui::MessageKind::Information);
        QCOMPARE(
            messages.lastText(),
            QStringLiteral("Copia di sicurezza completata: 4 file salvati in %1.").arg(QDir::toNativeSeparators(zip)));
        // The message alone would not prove that a usable zip was written, so the file is read
        // back and checked.
        QVERIFY(storage::verifyBackup(zip).ok());

        // A cancelled file dialog writes nothing and says nothing.
        files.answerNext(QString());
        // An empty name is what a cancelled dialog returns. The count is still 1 because the
        // message of the first copy is the one already recorded.
        hub->findChild<QAbstractButton*>("imgCopia")->click();
        QCOMPARE(messages.count(), 1);
    }

    // The zip holds state "A", then the folder is moved on to state "B" with a further collection,
    // Horror.dvd, that the zip does not have. Restoring must therefore do two things that can be
    // told apart: bring the old bytes back and remove the collection that did not exist when the
    // copy was made.
    void restoreFromTheHub()
    {
        layCatalogue(folder_, "A");
        const QString zip = dir_.filePath("ripristino.zip");
        QVERIFY(storage::writeBackup(folder_, zip).ok());
        layCatalogue(folder_, "B");
        QVERIFY(put(folder_ + "Horror.dvd", "B"));

        WindowSet windows;
        TfrmAvvio* hub = windows.avvio();
        hub->show();
        testing::ScriptedFileDialogs files;
        testing::ScriptedMessages messages;

        // The summary is asked with No as the default, and No changes nothing.
        files.answerNext(zip);
        messages.answerNext(ui::Answer::No);
        hub->findChild<QAbstractButton*>("btnRipristina")->click();
        QCOMPARE(messages.count(), 1);
        const ui::MessageRequest question = messages.asked().first();
        QCOMPARE(question.kind, ui::MessageKind::Confirmation);
        QCOMPARE(question.defaultAnswer, ui::Answer::No);
        QVERIFY(question.text.contains("Collezione Western: 1 scheda\r\n")); // a count agrees with its number
        // Horror.dvd is the file that a restore would remove, so its presence shows that No
        // stopped the command before it touched the folder.
        QVERIFY(QFileInfo::exists(folder_ + "Horror.dvd"));
        QVERIFY(hub->isVisible());

        // An answer serves one dialog, so the second attempt queues both again: the zip for the
        // file dialog and Yes for the question. It goes through the icon, where the first went
        // through the text button.
        files.answerNext(zip);
        messages.answerNext(ui::Answer::Yes);
        hub->findChild<QAbstractButton*>("imgRipristina")->click();
        QCOMPARE(messages.lastKind(), ui::MessageKind::Information);
        // This removal also matters to the tests that follow: with Horror.dvd still in folder_, a
        // copy would hold five files where they expect four.
        QVERIFY(!QFileInfo::exists(folder_ + "Horror.dvd"));
        QCOMPARE(bytesOf(folder_ + "Archivio_Attori.pro"), QByteArray("A"));
        QVERIFY(!hub->isVisible());
        QVERIFY(windows.password()->isVisible()); // the password file may have changed
    }

    // The file has the right extension and the wrong content, so the refusal has to come from
    // reading it. The single recorded message is the error itself, which shows that the restore
    // question was not asked first, and the hub stays open for another choice.
    void refusedZipIsExplained()
    {
        WindowSet windows;
        windows.avvio()->show();
        const QString zip = dir_.filePath("estraneo.zip");
        QVERIFY(put(zip, "not a zip at all"));
        testing::ScriptedFileDialogs files;
        testing::ScriptedMessages messages;
        files.answerNext(zip);
        windows.avvio()->imgRipristinaClick();
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.lastKind(), ui::MessageKind::Error);
        QVERIFY(messages.lastText().startsWith("Attenzione: "));
        QVERIFY(windows.avvio()->isVisible());
    }

    // The same paragraphs are looked for in two places, the help dialog and the printed guide.
    // Backslashes are taken out of the guide before the search, because one standing inside a
    // paragraph would keep the plain text from being found.
    void helpTopicFromTheHub()
    {
        const ui::HelpText topic = ui::helpText(ui::HelpTopic::Backup);
        QCOMPARE(topic.title, QStringLiteral("Copia di sicurezza e ripristino."));
        QVERIFY(topic.paragraphs.size() >= 3);
        // The printed guide takes it in too.
        const QString guide = installer::guideText().remove(QLatin1Char('\\'));
        for (const QString& paragraph : topic.paragraphs)
            QVERIFY2(guide.contains(paragraph), qPrintable(paragraph));

        TfrmAvvio hub;
        hub.show();
        testing::ScriptedDialogs dialogs;
        QString shownTitle;
        // The title is copied out while the dialog is being answered, since the test has no hold
        // on the dialog afterwards. The returned 0 is the value of QDialog::Rejected, as if the
        // user had closed it.
        dialogs.next([&](QDialog& d) {
            if (auto* title = d.findChild<QLabel*>(QStringLiteral("lblTitolo")))
                shownTitle = title->text();
            return 0;
        });
        // Both icons must exist and have a hint in the status line; the click below tries the one
        // for the restore, which has to lead to the topic shared with the backup.
        for (const char* icon : {"imgGuidaCopia", "imgGuidaRipristina"}) {
            auto* button = hub.findChild<QAbstractButton*>(QLatin1String(icon));
            QVERIFY(button);
            QVERIFY(!hub.findChild<ui::StatusLine*>()->hintOf(button).isEmpty());
        }
        hub.findChild<QAbstractButton*>("imgGuidaRipristina")->click();
        QCOMPARE(dialogs.shown(), QStringList {"TfrmGuida"});
        QCOMPARE(shownTitle, topic.title);
    }

    // The scheduled copy: the real executable, with no display at all.
    void commandLine_data()
    {
        // Words that begin with @ in args stand for paths that commandLine fills in, because the
        // test folder has a different name at each run. stderrHas is a fragment to look for when
        // exitCode is not 0; for a run that succeeds, standard error must be empty.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("stderrHas");
        QTest::addColumn<bool>("zipLibraryBroken");
        const QString zip = QDir(QDir::tempPath()).filePath("x");
        QTest::newRow("copy") << QStringList {"--copia-di-sicurezza", "@zip", "--cartella", "@folder"} << 0 << ""
                              << false;
        QTest::newRow("folder first") << QStringList {"--cartella", "@folder", "--copia-di-sicurezza", "@zip"} << 0
                                      << "" << false;
        QTest::newRow("no such folder") << QStringList {"--copia-di-sicurezza", "@zip", "--cartella", "@none"} << 1
                                        << "non esiste" << false;
        QTest::newRow("no file named") << QStringList {"--cartella", "@folder", "--copia-di-sicurezza"} << 1
                                       << "manca il valore" << false;
        QTest::newRow("target folder missing")
            << QStringList {"--copia-di-sicurezza", "@nowhere", "--cartella", "@folder"} << 1 << "impossibile creare"
            << false;
        // The zip library is loaded by the first backup: one that cannot be
        // loaded is named, and no zip is left.
        QTest::newRow("zip library unusable")
            << QStringList {"--copia-di-sicurezza", "@zip", "--cartella", "@folder"} << 1
            << QStringLiteral("manca la libreria di sistema dei file zip (%1)").arg(storage::zipLibraryName()) << true;
    }

    // Each row lays the catalogue again and removes the zip of the row before, as all rows share
    // one target. Without that removal a row that expects a failure would find the old zip, and
    // one that expects success could pass on it.
    void commandLine()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, stderrHas);
        QFETCH(bool, zipLibraryBroken);
        layCatalogue(folder_, "C");
        const QString zip = dir_.filePath("pianificata.zip");
        QFile::remove(zip);
        for (QString& a : args) {
            // The order of the replacements does not matter, as no placeholder is the beginning of
            // another. The folder "nessuna" is not created, so it serves both as a data folder
            // that does not exist and as the missing parent of a target file.
            a.replace("@zip", zip).replace("@folder", folder_).replace("@none", dir_.filePath("nessuna"));
            a.replace("@nowhere", dir_.filePath("nessuna/copia.zip"));
        }
        // By default the run uses the built executable as it is. For the broken library, both the
        // program and the environment are replaced by those that withBrokenLibrary returns, so the
        // run below must take them from here and not from the defaults of runLumivo.
        testsupport::BrokenLibraryRun how {QStringLiteral(LUMIVO_EXECUTABLE), headless(), {}};
        if (zipLibraryBroken) {
            // The loader finds a file of that name first, and it is no library.
            how = testsupport::withBrokenLibrary(how.program, storage::zipLibraryName(), dir_.filePath("librerie"),
                                                 how.environment);
            // A failed preparation has to stop the test here, or the run would be judged without
            // the broken library in place.
            QVERIFY2(how.error.isEmpty(), qPrintable(how.error));
        }
        const Run run = runLumivo(args, how.environment, {}, how.program);
        const QString& err = run.err;
        QVERIFY(run.finished);
        QVERIFY2(run.exitCode == exitCode, qPrintable(err));
        if (exitCode == 0) {
            // The manifest is read from the zip, so the number of files is checked on the copy
            // itself as well as in the line printed for the user.
            const storage::VerifyResult v = storage::verifyBackup(zip);
            QVERIFY(v.ok());
            QCOMPARE(v.manifest.files.size(), 4);
            QCOMPARE(
                run.out,
                testsupport::consoleLines(
                    QStringLiteral("Copia di sicurezza scritta in %1: 4 file.\n").arg(QDir::toNativeSeparators(zip))));
            QCOMPARE(err, QString());
        } else {
            QVERIFY2(err.contains(stderrHas), qPrintable(err));
            QVERIFY(!QFileInfo::exists(zip));
        }
    }

    // Every command line, run without a display: the list of the options and
    // the version are printed, and a line that cannot be followed is said in
    // one line on standard error, before any window (which would need a
    // display) and before anything is written, with or without a copy asked.
    // @folder is a catalogue, @new a folder not yet made, @file a file.
    void commandLineWithoutDisplay_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        const QString version = QStringLiteral("Lumivo %1\n").arg(storage::programVersion());
        // The lambda gives the cells the exact types of the columns: a braced list becomes a
        // QStringList and a literal a QString. The cells must stay in the order in which the
        // columns were added.
        const auto row = [](const char* name, const QStringList& args, int exitCode, const QString& out,
                            const QString& err) { QTest::newRow(name) << args << exitCode << out << err; };
        row("--help", {"--help"}, 0, helpText, "");
        row("-h", {"-h"}, 0, helpText, "");
        // Help wins over whatever else is on the line: here the folder @new must not be created,
        // and in the next row but one no zip may be written although a copy is asked for.
        row("help asked with a folder", {"--cartella", "@new", "--help"}, 0, helpText, "");
        row("help before a copy", {"--help", "--copia-di-sicurezza", "@zip"}, 0, helpText, "");
        row("--version", {"--version"}, 0, version, "");
        row("-v", {"-v", "--cartella", "@folder"}, 0, version, "");
        row("a copy, values after =", {"--cartella=@folder", "--copia-di-sicurezza=@zip"}, 0,
            "Copia di sicurezza scritta in @zip: 4 file.\n", "");
        row("unknown option", {"--cartella", "@new", "--colori"}, 1, "", "lumivo: opzione sconosciuta: --colori.\n");
        row("unknown option with a copy", {"--copia-di-sicurezza", "@zip", "--cartella", "@folder", "-x"}, 1, "",
            "lumivo: opzione sconosciuta: -x.\n");
        // Qt itself knows -platform and takes it out of the arguments when the application object
        // is made. The program has to judge the line before that, or the option would pass
        // unnoticed.
        row("the toolkit's own option", {"-platform", "offscreen"}, 1, "", "lumivo: opzione sconosciuta: -platform.\n");
        row("a value given to --help", {"--help=tutto"}, 1, "", "lumivo: opzione sconosciuta: --help=tutto.\n");
        row("no help for all", {"--help-all"}, 1, "", "lumivo: opzione sconosciuta: --help-all.\n");
        row("a stray argument", {"Western.dvd"}, 1, "", "lumivo: argomento non previsto: Western.dvd.\n");
        row("folder without its value", {"--cartella"}, 1, "", "lumivo: manca il valore di --cartella.\n");
        // An empty value counts as a missing one, whether it follows the equals sign or comes as
        // an argument of its own, as in the next row. Both give the same message as --cartella
        // with nothing after it.
        row("folder empty after =", {"--cartella="}, 1, "", "lumivo: manca il valore di --cartella.\n");
        row("folder empty", {"--copia-di-sicurezza", "@zip", "--cartella", ""}, 1, "",
            "lumivo: manca il valore di --cartella.\n");
        row("copy without its file", {"--cartella", "@folder", "--copia-di-sicurezza"}, 1, "",
            "lumivo: manca il valore di --copia-di-sicurezza.\n");
        row("folder that is a file", {"--cartella", "@file"}, 1, "", "lumivo: @file non è una cartella.\n");
        row("copy of a folder that is a file", {"--copia-di-sicurezza", "@zip", "--cartella", "@file"}, 1, "",
            "lumivo: @file non è una cartella.\n");
        row("copy of a folder not there", {"--copia-di-sicurezza", "@zip", "--cartella", "@new"}, 1, "",
            "lumivo: la cartella @new non esiste.\n");
    }

    // Unlike commandLine, this test compares both output streams in full, so an extra warning
    // fails it as surely as a missing line. The folder is emptied for each row, which also clears
    // away the lock that a copy in an earlier row left in it.
    void commandLineWithoutDisplay()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        const QString folder = testing::emptyFolder(dir_.filePath("riga")) + "/";
        layCatalogue(folder, "L");
        const QString zip = dir_.filePath("riga.zip");
        QFile::remove(zip);
        const QString fresh = dir_.filePath("nuova");
        const QString file = dir_.filePath("semplice.txt");
        QVERIFY(put(file, "not a folder"));
        // The same function fills the arguments and the expected texts, so both name the same
        // paths. It takes its text by value and returns the changed copy, leaving the fetched
        // cells as they were. The zip is put in with native separators because that is how the
        // program prints it.
        const auto fill = [&](QString text) {
            return text.replace("@folder", folder)
                .replace("@new", fresh)
                .replace("@file", file)
                .replace("@zip", QDir::toNativeSeparators(zip));
        };
        for (QString& a : args)
            a = fill(a);
        const QMap<QString, QByteArray> before = snapshot(folder);

        const Run run = runLumivo(args);
        QVERIFY(run.finished);
        QCOMPARE(run.err, testsupport::consoleLines(fill(err)));
        QCOMPARE(run.out, testsupport::consoleLines(fill(out)));
        QCOMPARE(run.exitCode, exitCode);
        // Only the copy writes: its zip, and the folder's lock.
        const bool copied = run.out.startsWith("Copia di sicurezza scritta");
        // This holds in both directions: a zip must exist after a copy and must not exist
        // otherwise. In the row "help before a copy" the output starts with "Uso:", so copied is
        // false and the zip named on the line must be absent.
        QCOMPARE(QFileInfo::exists(zip), copied);
        QVERIFY(!QFileInfo::exists(fresh));
        if (!copied)
            QCOMPARE(snapshot(folder), before);
    }

    void windowRefusesCatalogueFiles_data()
    {
        QTest::addColumn<QString>("chosen"); // in the program folder
        QTest::newRow("actor archive") << "Archivio_Attori.pro";
        // The text of this path differs from that of the collection, yet it leads to the same
        // file, so comparing names as typed would miss it. The next row names a file that does not
        // exist yet: the photo folder is refused as a place, even where nothing would be
        // overwritten.
        QTest::newRow("collection through ..") << "Collezione_DVD/../Western.dvd";
        QTest::newRow("new file in the photo folder") << "Collezione_DVD/copia.zip";
        QTest::newRow("password file") << "unins000.dll";
    }

    // A backup over one of the catalogue's files is refused before any question,
    // and the dialog opens again; nothing is written.
    void windowRefusesCatalogueFiles()
    {
        QFETCH(QString, chosen);
        layCatalogue(folder_, "R");
        const QMap<QString, QByteArray> before = snapshot(folder_);
        TfrmAvvio hub;
        hub.show();
        testing::ScriptedFileDialogs files;
        testing::ScriptedMessages messages;
        files.answerNext(folder_ + chosen); // then Cancel
        hub.findChild<QAbstractButton*>("btnCopia")->click();
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.lastKind(), ui::MessageKind::Error);
        // The message repeats the path as it was chosen, not as it resolves: for the second row it
        // still contains Collezione_DVD, the two dots and Western.dvd, with native separators.
        QCOMPARE(messages.lastText(),
                 QStringLiteral("Attenzione: %1 è un file del catalogo di Lumivo e non può essere sostituito.\r\n\r\n"
                                "Scegliere un altro nome o un'altra cartella.")
                     .arg(QDir::toNativeSeparators(folder_ + chosen)));
        // The first dialog returned the refused file and the second, opened after the error, was
        // cancelled. A count of 1 would mean that the user had to start the command again.
        QCOMPARE(files.asked().size(), 2);
        QCOMPARE(snapshot(folder_), before);
    }

    void commandLineRefusesCatalogueFiles_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("fromTheFolder"); // run with the program folder as working folder
        // A bare name has a meaning only relative to the working folder, so this row starts the
        // program inside the catalogue. The rows below give full paths and need no working folder.
        QTest::newRow("archive named from its folder") << "Archivio_Attori.pro" << true;
        QTest::newRow("collection through ..") << "@folder/Collezione_DVD/../Western.dvd" << false;
        // The path through the link shares no folder name with the catalogue given to --cartella,
        // so the two can be recognised as the same place only by following the link.
        QTest::newRow("password file through a link") << "@link/unins000.dll" << false;
        QTest::newRow("a photo") << "@folder/Collezione_DVD/Western_Foto_1.jpg" << false;
    }

    // The scheduled copy refuses such a target the same way, and writes
    // nothing at all: not even the folder's lock is taken.
    void commandLineRefusesCatalogueFiles()
    {
        QFETCH(QString, target);
        QFETCH(bool, fromTheFolder);
        const QString folder = testing::emptyFolder(dir_.filePath("rifiuto")) + "/";
        layCatalogue(folder, "R");
        const QString link = dir_.filePath("rifiuto_collegamento");
        // Removing a link takes away the link and not what it points to. It is done for every row,
        // so that one left by an earlier row cannot stand in the way of a new one.
        QFile::remove(link);
        if (target.contains("@link"))
            MAKE_LINK(folder, link);
        const QMap<QString, QByteArray> before = snapshot(folder);
        target.replace("@folder", folder).replace("@link", link);

        // The catalogue is always given as a full path; what changes between the rows is the way
        // the target is written and, for the first, the folder the program is started in.
        const Run run = runLumivo({"--copia-di-sicurezza", target, "--cartella", folder}, headless(),
                                  fromTheFolder ? folder : QString());
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.startsWith("lumivo: ") && run.err.contains("è un file del catalogo di Lumivo"),
                 qPrintable(run.err));
        QCOMPARE(run.out, QString());
        QCOMPARE(snapshot(folder), before);
    }

    // A copy that had to leave a file out says it is partial and names the
    // file and why, as a warning: here a link to a file outside the folder.
    void partialCopyFromTheHub()
    {
        // The link lies in the photo folder, where it would count as a catalogue file, while its
        // target lies beside the program folder. The four ordinary files are saved and the link is
        // the one reported, so the message must say 4 saved and 1 not copied.
        layCatalogue(folder_, "P");
        QVERIFY(put(dir_.filePath("fuori.jpg"), "elsewhere"));
        const QString link = folder_ + "Collezione_DVD/fuori.jpg";
        MAKE_LINK(dir_.filePath("fuori.jpg"), link);
        // A failed check returns from the test at once, and the guard still removes the link then.
        // If it stayed in folder_, later copies of that folder would come out partial.
        const auto unlink = qScopeGuard([&link] { QFile::remove(link); });

        TfrmAvvio hub;
        hub.show();
        testing::ScriptedFileDialogs files;
        testing::ScriptedMessages messages;
        const QString zip = dir_.filePath("parziale.zip");
        files.answerNext(zip);
        hub.findChild<QAbstractButton*>("btnCopia")->click();
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.lastKind(), ui::MessageKind::Warning);
        QCOMPARE(
            messages.lastText(),
            QStringLiteral("Attenzione: la copia di sicurezza salvata in %1 è parziale.\r\n\r\n"
                           "File salvati: 4\r\nFile del catalogo non copiati: 1\r\n%2 %3")
                .arg(QDir::toNativeSeparators(zip), QDir::toNativeSeparators("Collezione_DVD/fuori.jpg"), outsideLink));
        // Partial describes what the catalogue lacks in the copy, not a damaged zip: the file must
        // still pass the check, with the four files it does hold.
        const storage::VerifyResult v = storage::verifyBackup(zip);
        QVERIFY(v.ok());
        QCOMPARE(v.manifest.files.size(), 4);
    }

    // On the command line a partial copy is written, but ends with its own
    // exit code and names on stderr what it lacks, for the job that runs it.
    void partialCopyFromTheCommandLine()
    {
        // The same situation as in the hub, told to a job instead of a person: exit code 2 sets it
        // apart from a complete copy (0) and from none (1). The counts go to standard output and
        // the names of the files to standard error.
        layCatalogue(folder_, "P");
        QVERIFY(put(dir_.filePath("fuori.jpg"), "elsewhere"));
        const QString link = folder_ + "Collezione_DVD/fuori.jpg";
        MAKE_LINK(dir_.filePath("fuori.jpg"), link);
        const auto unlink = qScopeGuard([&link] { QFile::remove(link); });
        const QString zip = dir_.filePath("pianificata_parziale.zip");

        const Run run = runLumivo({"--copia-di-sicurezza", zip, "--cartella", folder_});
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.out,
                 testsupport::consoleLines(QStringLiteral("Copia di sicurezza parziale scritta in %1 (file salvati: 4; "
                                                          "file del catalogo non copiati: 1).\n")
                                               .arg(QDir::toNativeSeparators(zip))));
        QCOMPARE(run.err, testsupport::consoleLines(
                              QStringLiteral("lumivo: copia di sicurezza parziale, file del catalogo non "
                                             "copiati:\n%1 %2\n")
                                  .arg(QDir::toNativeSeparators("Collezione_DVD/fuori.jpg"), outsideLink)));
        const storage::VerifyResult v = storage::verifyBackup(zip);
        QVERIFY(v.ok());
        QCOMPARE(v.manifest.files.size(), 4);
    }

    // A scheduled copy starts the folder as the program does: a restore the
    // last run left cut short is finished and said; a folder that could be
    // neither finished nor undone is not copied.
    void aRestoreLeftCutShortIsToldOnTheCommandLine_data()
    {
        QTest::addColumn<bool>("damaged");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("finished") << false << 0;
        QTest::newRow("neither finished nor undone") << true << 1;
    }
    void aRestoreLeftCutShortIsToldOnTheCommandLine()
    {
        // The two rows work in folders of their own, since the first ends with a finished restore
        // and the second with a folder that stays blocked. Both start as an interrupted restore
        // leaves things: the old catalogue in place, the new file in the staging folder and a
        // journal beside them.
        QFETCH(bool, damaged);
        QFETCH(int, exitCode);
        const QString folder = dir_.filePath(damaged ? "bloccato/" : "interrotto/");
        layCatalogue(folder, "R");
        QVERIFY(put(folder + storage::stagingFolderName + "/Archivio_Attori.pro", "restored"));
        // In the readable plan, the z line gives the zip being restored, the c line the copy kept
        // of the earlier catalogue, and the + line the file to put in place; the expected message
        // below quotes the first two. The other row has text that is no plan, so there is nothing
        // to carry on from.
        QVERIFY(put(folder + storage::restoreJournalName,
                    damaged ? QByteArray("not a plan")
                            : QByteArray("Lumivo ripristino 1\nz /copie/Sabato.zip\n"
                                         "c /dati/prima.zip\n+ Archivio_Attori.pro\nfine\n")));
        const QString zip = dir_.filePath(damaged ? "bloccato.zip" : "interrotto.zip");
        const Run run = runLumivo({"--copia-di-sicurezza", zip, "--cartella", folder});
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, exitCode);
        if (damaged) {
            // The question mark stands where the name of the zip would be, because an unreadable
            // journal cannot supply it. Nothing may be copied from such a folder, so the test ends
            // here after checking that no zip exists.
            QVERIFY2(run.err.startsWith(QStringLiteral("lumivo: Attenzione: il ripristino della copia di sicurezza ?, "
                                                       "rimasto interrotto, non può essere né portato a termine")),
                     qPrintable(run.err));
            QVERIFY(!QFileInfo::exists(zip));
            return;
        }
        // The news goes to standard error although the run succeeds with exit code 0. The restored
        // zip is given by its file name alone, Sabato.zip, and the earlier copy by its full path,
        // so that it can be found again.
        QCOMPARE(run.err, testsupport::consoleLines(
                              QStringLiteral("lumivo: Il ripristino della copia di sicurezza Sabato.zip, rimasto "
                                             "interrotto, è stato portato a termine.\n\nLa copia del catalogo "
                                             "precedente è stata salvata in %1.\n")
                                  .arg(QDir::toNativeSeparators("/dati/prima.zip"))));
        // The archive held "R" when the program started, so these bytes can only have come from
        // the staging folder.
        QCOMPARE(bytesOf(folder + "Archivio_Attori.pro"), QByteArray("restored"));
        QVERIFY(storage::verifyBackup(zip).ok());
    }

    // Each reason a file is left out is named in words of its own.
    void everyReasonIsNamed()
    {
        // The result is filled in by hand, so that reasons which are hard to bring about on a real
        // disk can be put into words too. The status is Done even with files left out: it is the
        // list that makes the copy partial. The 7 saved files and the 3 left out are separate
        // counts.
        storage::BackupResult result;
        result.status = storage::BackupStatus::Done;
        result.files = 7;
        result.leftOut = {{"Western.dvd", storage::LeftOutFile::Reason::LinkOutside},
                          {"Anagrafica/Scheda_Attore_?.jpg", storage::LeftOutFile::Reason::UnreadableName},
                          {"Archivio_Registi.pro", storage::LeftOutFile::Reason::CannotOpen}};
        // The left-out files are listed in the order of the result, one a line, each followed by
        // its reason. All three values are given to a single arg call, so a percent sign inside a
        // path would not be taken for another placeholder.
        QCOMPARE(shell::backupDoneText(result, "/copie/c.zip"),
                 QStringLiteral("Attenzione: la copia di sicurezza salvata in %1 è parziale.\r\n\r\n"
                                "File salvati: 7\r\nFile del catalogo non copiati: 3\r\n"
                                "Western.dvd %2\r\n"
                                "%3 (nome che non può essere letto)\r\n"
                                "Archivio_Registi.pro (file che non può essere aperto)")
                     .arg(QDir::toNativeSeparators("/copie/c.zip"), outsideLink,
                          QDir::toNativeSeparators("Anagrafica/Scheda_Attore_?.jpg")));
        // Status and number of files stay as they were; emptying the list is enough to change the
        // text to that of a complete copy.
        result.leftOut.clear();
        QCOMPARE(shell::backupDoneText(result, "/copie/c.zip"),
                 QStringLiteral("Copia di sicurezza completata: 7 file salvati in %1.")
                     .arg(QDir::toNativeSeparators("/copie/c.zip")));
    }
};

// This supplies main with a QApplication, which the tests that build the hub in this process need.
// The moc file comes after the class because Q_OBJECT is used in a source file and the generated
// code needs the full definition.
QTEST_MAIN(TestBackupCommands)
#include "test_backup_commands.moc"
