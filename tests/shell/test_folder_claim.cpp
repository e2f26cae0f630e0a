// The start of the program on its folder: a second program on the same folder
// tells the user so and gets nothing to run with; the first one clears the
// temporary files a crash left behind, and tells what became of a restore that
// the last run left cut short.
#include "shell/DataFolder.h"
#include "storage/FolderLock.h"
#include "storage/ProgramFolder.h"
#include "storage/Restore.h"
#include "support/ScriptedSeams.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>

// Both tests play the start of the program by calling claimProgramFolder in this process, and read
// what the user would be told from ScriptedMessages. dir_ serves the first test alone; the restore
// test makes a fresh folder for each row.
class TestFolderClaim : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

private slots:
    void aSecondProgramOnTheFolderSaysSoAndStops()
    {
        QVERIFY(dir_.isValid());
        storage::setProgramFolder(dir_.path());
        QString left;
        {
            // Its program crashed: the file is left, and nothing holds it open
            // (a closed QTemporaryFile keeps its handle, which on Windows keeps
            // the file from being removed).
            QTemporaryFile crashed(storage::programPath(storage::temporaryNameTemplate()));
            // With auto-removal left on, the end of this block would delete the file, and its
            // absence after the claim would prove nothing.
            crashed.setAutoRemove(false);
            QVERIFY(crashed.open());
            left = crashed.fileName(); // the name is given to the file here
        }
        // Shows the file outlived its object, so that only the claim below can account for its
        // removal.
        QVERIFY(QFileInfo::exists(left));

        testing::ScriptedMessages messages;
        // Kept in a variable so that the folder is still held when the second claim is made
        // further down.
        const std::unique_ptr<storage::FolderLock> first = shell::claimProgramFolder();
        QVERIFY(first && first->held());
        QCOMPARE(messages.count(), 0);
        QVERIFY(!QFileInfo::exists(left));

        // The refusal is a null pointer plus one message: the count goes from 0 to 1, so the first
        // claim stayed silent.
        QVERIFY(!shell::claimProgramFolder());
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.lastKind(), ui::MessageKind::Warning);
        QCOMPARE(messages.lastText(),
                 QStringLiteral("Attenzione: il catalogo contenuto in questa cartella è già aperto "
                                "in un'altra finestra di Lumivo."));
    }

    // Qt Test calls this before the test of the same name and runs that test once for each row.
    void aRestoreLeftCutShortIsToldAtTheStart_data()
    {
        QTest::addColumn<bool>("blocked"); // a file stands where the photo folder should be
        QTest::addColumn<bool>("damaged"); // the journal is not one the program wrote
        // The message kind travels as an int, so the rows and the final comparison both cast it.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("opens");
        // The journal writes this path with forward slashes, while the message shows it with the
        // platform's own separators.
        const QString copy = QDir::toNativeSeparators(QStringLiteral("/dati/Lumivo_prima_del_ripristino_1.zip"));
        QTest::newRow("finished") << false << false << int(ui::MessageKind::Information)
                                  << QStringLiteral("Il ripristino della copia di sicurezza Sabato.zip, rimasto "
                                                    "interrotto, è stato portato a termine.\r\n\r\nLa copia del "
                                                    "catalogo precedente è stata salvata in %1.")
                                         .arg(copy)
                                  << true;
        // The two-argument arg fills %1 and %2 in one pass, so a percent sign inside the first
        // path could not be taken for a placeholder.
        QTest::newRow("put back")
            << true << false << int(ui::MessageKind::Warning)
            << QStringLiteral("Attenzione: il ripristino della copia di sicurezza Sabato.zip, rimasto interrotto, "
                              "non può essere portato a termine: impossibile spostare il file %1 (file in uso, "
                              "protetto o errore del disco).\r\n\r\nIl catalogo è stato riportato com'era prima "
                              "del ripristino. La copia del catalogo precedente resta in %2.")
                   .arg(QDir::toNativeSeparators(QStringLiteral("Collezione_DVD/Noir_Foto_1.jpg")), copy)
            << true;
        // The damaged journal has no z or c line, so the text shows "?" both for the backup's name
        // and for the copy of the earlier catalogue. This is the one row where the claim gives no
        // lock.
        QTest::newRow("stuck") << false << true << int(ui::MessageKind::Error)
                               << QStringLiteral("Attenzione: il ripristino della copia di sicurezza ?, rimasto "
                                                 "interrotto, non può essere né portato a termine né annullato: "
                                                 "impossibile spostare il file .lumivo~ripristino.piano (file in "
                                                 "uso, protetto o errore del disco).\r\n\r\nLumivo verrà chiuso "
                                                 "senza aprire il catalogo, che non è stato usato. Liberare il "
                                                 "file (o lo spazio sul disco) e avviare di nuovo Lumivo. La copia "
                                                 "del catalogo precedente è in ?.")
                               << false;
    }
    // Builds the folder as an interrupted restore leaves it: the old file in place, the new ones
    // in the staging folder, and a journal naming them. Then it claims the folder and checks the
    // lock, the single message and which Western.dvd is left.
    void aRestoreLeftCutShortIsToldAtTheStart()
    {
        QFETCH(bool, blocked);
        QFETCH(bool, damaged);
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(bool, opens);
        QTemporaryDir dir;
        // Has to come before the first put, which finds its paths through programPath.
        storage::setProgramFolder(dir.path());
        const auto put = [](const QString& relative, const QByteArray& bytes) {
            // Makes the parent folders first, since opening a file for writing does not create
            // them; the staged photo needs two levels.
            QDir().mkpath(QFileInfo(storage::programPath(relative)).absolutePath());
            QFile file(storage::programPath(relative));
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        };
        put(QStringLiteral("Western.dvd"), "old western");
        // A plain file with the photo folder's name keeps that folder from being made, so the
        // staged photo has nowhere to go.
        if (blocked)
            put(QStringLiteral("Collezione_DVD"), "a file");
        const QString staging = storage::stagingFolderName + QLatin1Char('/');
        put(staging + QStringLiteral("Western.dvd"), "new western");
        put(staging + QStringLiteral("Collezione_DVD/Noir_Foto_1.jpg"), "new photo");
        // In the whole journal "+" stands before Western.dvd, which the folder already has, and
        // "n" before the photo, which it lacks. The message gives only the file name of the z
        // path, Sabato.zip, but the c path in full.
        put(storage::restoreJournalName, damaged ? QByteArray("Lumivo ripristino 1\n+ ../fuori\nfine\n")
                                                 : QByteArray("Lumivo ripristino 1\nz /copie/Sabato.zip\n"
                                                              "c /dati/Lumivo_prima_del_ripristino_1.zip\n"
                                                              "+ Western.dvd\nn Collezione_DVD/Noir_Foto_1.jpg\n"
                                                              "fine\n"));

        testing::ScriptedMessages messages;
        const std::unique_ptr<storage::FolderLock> lock = shell::claimProgramFolder();
        QCOMPARE(bool(lock), opens);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(int(messages.lastKind()), kind);
        QCOMPARE(messages.lastText(), text);
        QFile western(storage::programPath(QStringLiteral("Western.dvd")));
        QVERIFY(western.open(QIODevice::ReadOnly));
        // The bytes tell which way the restore went. In the blocked row the journal lists
        // Western.dvd before the photo that cannot be moved, yet the old content must be there at
        // the end; a damaged journal must leave it untouched.
        QCOMPARE(western.readAll(), QByteArray(blocked || damaged ? "old western" : "new western"));
    }
};

// The class has Q_OBJECT in a .cpp file, so the moc output has to be included after it.
QTEST_MAIN(TestFolderClaim)
#include "test_folder_claim.moc"
