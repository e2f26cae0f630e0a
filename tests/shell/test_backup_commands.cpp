// The hub's backup and restore commands and the scheduled copy from the
// command line, which must run without a display and ask for nothing.
#include "shell/Avvio.h"
#include "shell/Installer.h"
#include "shell/Password.h"
#include "shell/WindowSet.h"
#include "storage/Backup.h"
#include "storage/CardLayouts.h"
#include "storage/ProgramFolder.h"
#include "storage/Restore.h"
#include "storage/ZipLibrary.h"
#include "support/ScriptedSeams.h"
#include "ui/HelpTopics.h"
#include "ui/StatusLine.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Creates missing parent folders and replaces an existing file. The result is true only if the
// file opened and the write took every byte.
bool put(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}
// The marker text tells a missing file from an empty one, so a comparison with expected content
// fails visibly in both cases.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
} // namespace

// All slots share one program folder that is not emptied between them. Each test that needs a
// catalogue lays it anew over the old one, and the zips carry different names. Extra files must
// not be left behind: the command-line test counts exactly four files in its backup.
class TestBackupCommands : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    // Ends with a slash, as the helpers append file names to it directly.
    QString folder_;

    // Lays four files that between them cover a collection, an archive, a photo in a subfolder and
    // the password file. The tag goes into each one, so content from "A" and "B" can be told apart
    // after a restore.
    void layCatalogue(const QString& f, const QByteArray& tag)
    {
        // One full record of filler followed by the tag. The short remainder is not a record,
        // which is why the restore summary speaks of one card.
        QVERIFY(put(f + "Western.dvd", QByteArray(storage::dvdCardLayout().recordSize(), 'w') + tag));
        QVERIFY(put(f + "Archivio_Attori.pro", tag));
        QVERIFY(put(f + "Collezione_DVD/Western_Foto_1.jpg", "jpeg" + tag));
        QVERIFY(put(f + "unins000.dll", "[Accesso]\nValore=" + tag.toHex() + "\n"));
    }

private slots:
    void initTestCase()
    {
        // The folder is set once for the whole run, and nothing below works without it.
        QVERIFY(dir_.isValid());
        folder_ = dir_.filePath("programma/");
        QDir().mkpath(folder_);
        storage::setProgramFolder(folder_);
    }

    void backupFromTheHub()
    {
        layCatalogue(folder_, "A");
        WindowSet windows;
        TfrmAvvio* hub = windows.avvio();
        hub->show();
        auto* panInfo = hub->findChild<QLabel*>("panInfo");
        QVERIFY(panInfo);
        auto* btnCopia = hub->findChild<QAbstractButton*>("btnCopia");
        // The command has two controls, a button and a picture. The first backup goes through one,
        // the cancelled attempt through the other.
        QVERIFY(btnCopia && hub->findChild<QAbstractButton*>("imgCopia"));
        QVERIFY(!hub->findChild<ui::StatusLine*>()->hintOf(btnCopia).isEmpty());

        testing::ScriptedFileDialogs files;
        testing::ScriptedMessages messages;
        const QString zip = dir_.filePath("copia.zip");
        // The answer is queued before the click, because the file dialog is asked for while the
        // click is being handled.
        files.answerNext(zip);
        btnCopia->click();
        QCOMPARE(files.asked().size(), 1);
        QCOMPARE(files.asked().first().proposedName,
                 QStringLiteral("Lumivo_copia_%1.zip").arg(QDate::currentDate().toString("yyyy-MM-dd")));
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.lastKind(), ui::MessageKind::Information);
        // The message alone is no proof, so the written zip is opened and verified as well.
        QVERIFY(storage::verifyBackup(zip).ok());

        // A cancelled file dialog writes nothing and says nothing.
        files.answerNext(QString());
        hub->findChild<QAbstractButton*>("imgCopia")->click();
        // The count is still the one from the first backup.
        QCOMPARE(messages.count(), 1);
    }

    void restoreFromTheHub()
    {
        layCatalogue(folder_, "A");
        // The zip holds state "A". The folder then moves on to "B" and gains Horror.dvd, which the
        // zip does not know, so a restore has both something to change and something to remove.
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
        // Copied from the first request, so its text and default can be checked after the question
        // has been answered.
        const ui::MessageRequest question = messages.asked().first();
        QCOMPARE(question.kind, ui::MessageKind::Confirmation);
        QCOMPARE(question.defaultAnswer, ui::Answer::No);
        QVERIFY(question.text.contains("Collezione Western: 1 schede"));
        // After No, the extra file is still there and the hub stays open.
        QVERIFY(QFileInfo::exists(folder_ + "Horror.dvd"));
        QVERIFY(hub->isVisible());

        files.answerNext(zip);
        messages.answerNext(ui::Answer::Yes);
        hub->findChild<QAbstractButton*>("imgRipristina")->click();
        QCOMPARE(messages.lastKind(), ui::MessageKind::Information);
        // A restore brings back the state of the backup and does not merge: a collection missing
        // from the zip disappears from the folder.
        QVERIFY(!QFileInfo::exists(folder_ + "Horror.dvd"));
        QCOMPARE(bytesOf(folder_ + "Archivio_Attori.pro"), QByteArray("A"));
        // The hub closes and the access window takes its place, so the user has to log in again.
        QVERIFY(!hub->isVisible());
        QVERIFY(windows.password()->isVisible()); // the password file may have changed
    }

    void refusedZipIsExplained()
    {
        WindowSet windows;
        windows.avvio()->show();
        const QString zip = dir_.filePath("estraneo.zip");
        // The name ends in .zip but the content is plain text, so the refusal must come from
        // reading the file.
        QVERIFY(put(zip, "not a zip at all"));
        testing::ScriptedFileDialogs files;
        testing::ScriptedMessages messages;
        files.answerNext(zip);
        // Calls the handler directly; the controls themselves are clicked in the restore test.
        windows.avvio()->imgRipristinaClick();
        // A single error and no summary question: the file is refused before a restore is offered,
        // and the hub stays open.
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.lastKind(), ui::MessageKind::Error);
        QVERIFY(messages.lastText().startsWith("Attenzione: "));
        QVERIFY(windows.avvio()->isVisible());
    }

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
        // Filled from inside the callback, because the title has to be read while the dialog
        // exists.
        QString shownTitle;
        dialogs.next([&](QDialog& d) {
            if (auto* title = d.findChild<QLabel*>(QStringLiteral("lblTitolo")))
                shownTitle = title->text();
            return 0;
        });
        // Both help pictures need a hint, but only one is clicked below.
        for (const char* icon : {"imgGuidaCopia", "imgGuidaRipristina"}) {
            auto* button = hub.findChild<QAbstractButton*>(QLatin1String(icon));
            QVERIFY(button);
            QVERIFY(!hub.findChild<ui::StatusLine*>()->hintOf(button).isEmpty());
        }
        hub.findChild<QAbstractButton*>("imgGuidaRipristina")->click();
        // Exactly one dialog, and of the expected class.
        QCOMPARE(dialogs.shown(), QStringList {"TfrmGuida"});
        QCOMPARE(shownTitle, topic.title);
    }

    // The scheduled copy: the real executable, with no display at all.
    void commandLine_data()
    {
        // The arguments hold placeholders such as @zip and @folder, which the test replaces with
        // real paths. An empty stderrHas goes with the rows that succeed, where the error text is
        // not compared.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("stderrHas");
        QTest::addColumn<bool>("zipLibraryBroken");
        const QString zip = QDir(QDir::tempPath()).filePath("x");
        QTest::newRow("copy") << QStringList {"--copia-di-sicurezza", "@zip", "--cartella", "@folder"} << 0 << ""
                              << false;
        // The same options in the other order must give the same result.
        QTest::newRow("folder first") << QStringList {"--cartella", "@folder", "--copia-di-sicurezza", "@zip"} << 0
                                      << "" << false;
        QTest::newRow("no such folder") << QStringList {"--copia-di-sicurezza", "@zip", "--cartella", "@none"} << 1
                                        << "non esiste" << false;
        // The option stands last with nothing after it, so its value is missing.
        QTest::newRow("no file named") << QStringList {"--cartella", "@folder", "--copia-di-sicurezza"} << 1
                                       << "manca il valore" << false;
        // The zip is to go into a subfolder that does not exist. The copy must fail with a message
        // and not create that folder by itself.
        QTest::newRow("target folder missing")
            << QStringList {"--copia-di-sicurezza", "@nowhere", "--cartella", "@folder"} << 1 << "impossibile creare"
            << false;
        // The zip library is loaded by the first backup: one that cannot be
        // loaded is named, and no zip is left.
        QTest::newRow("zip library unusable")
            << QStringList {"--copia-di-sicurezza", "@zip", "--cartella", "@folder"} << 1
            << QStringLiteral("manca la libreria di sistema dei file zip (%1)").arg(storage::zipLibraryName()) << true;
    }

    void commandLine()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, stderrHas);
        QFETCH(bool, zipLibraryBroken);
        layCatalogue(folder_, "C");
        const QString zip = dir_.filePath("pianificata.zip");
        // A zip left by an earlier row would spoil the rows that must leave none.
        QFile::remove(zip);
        for (QString& a : args) {
            a.replace("@zip", zip).replace("@folder", folder_).replace("@none", dir_.filePath("nessuna"));
            a.replace("@nowhere", dir_.filePath("nessuna/copia.zip"));
        }
        QProcess lumivo;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Takes away each variable through which the program could find a display or be given a
        // platform, so the copy has to run without either. The last one is a test setting that the
        // real program should not inherit.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LUMIVO_FAIL_UNSCRIPTED_MODALS"})
            env.remove(name);
        if (zipLibraryBroken) {
            // The loader finds a file of that name first, and it is no library.
            const QString libraries = dir_.filePath("librerie");
            QVERIFY(QDir().mkpath(libraries));
            QVERIFY(put(libraries + "/" + storage::zipLibraryName(), "not a library"));
            // The dynamic loader searches this path before the system folders, so it meets the
            // false library first. The variable is replaced, not extended, and only for the child
            // process.
            env.insert("LD_LIBRARY_PATH", libraries);
        }
        lumivo.setProcessEnvironment(env);
        lumivo.start(QStringLiteral(LUMIVO_EXECUTABLE), args);
        // The limit of 60 seconds also catches a run that stops to ask for something.
        QVERIFY(lumivo.waitForFinished(60000));
        const QString err = QString::fromUtf8(lumivo.readAllStandardError());
        // Separates a crash from an ordinary failure, since an exit code means something only
        // after a normal exit.
        QCOMPARE(lumivo.exitStatus(), QProcess::NormalExit);
        QVERIFY2(lumivo.exitCode() == exitCode, qPrintable(err));
        if (exitCode == 0) {
            const storage::VerifyResult v = storage::verifyBackup(zip);
            QVERIFY(v.ok());
            // The four files laid by layCatalogue, no more and no fewer.
            QCOMPARE(v.manifest.files.size(), 4);
        } else {
            QVERIFY2(err.contains(stderrHas), qPrintable(err));
            // A failed copy must not leave a partial zip that could be mistaken for a backup.
            QVERIFY(!QFileInfo::exists(zip));
        }
    }
};

QTEST_MAIN(TestBackupCommands)
#include "test_backup_commands.moc"
