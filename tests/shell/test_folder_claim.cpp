// The start of the program on its folder: a second program on the same folder
// tells the user so and gets nothing to run with; the first one clears the
// temporary files a crash left behind.
#include "shell/WindowSet.h"
#include "storage/FolderLock.h"
#include "storage/ProgramFolder.h"
#include "support/ScriptedSeams.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>

class TestFolderClaim : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

private slots:
    void aSecondProgramOnTheFolderSaysSoAndStops()
    {
        QVERIFY(dir_.isValid());
        storage::setProgramFolder(dir_.path());
        QTemporaryFile crashed(storage::programPath(storage::temporaryNameTemplate()));
        crashed.setAutoRemove(false);
        QVERIFY(crashed.open());
        const QString left = crashed.fileName(); // the name is given to the file here
        crashed.close();
        QVERIFY(QFileInfo::exists(left));

        testing::ScriptedMessages messages;
        const std::unique_ptr<storage::FolderLock> first = claimProgramFolder();
        QVERIFY(first && first->held());
        QCOMPARE(messages.count(), 0);
        QVERIFY(!QFileInfo::exists(left));

        QVERIFY(!claimProgramFolder());
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.lastKind(), ui::MessageKind::Warning);
        QCOMPARE(messages.lastText(),
                 QStringLiteral("Attenzione: il catalogo contenuto in questa cartella è già aperto "
                                "in un'altra finestra di Lumivo."));
    }
};

QTEST_MAIN(TestFolderClaim)
#include "test_folder_claim.moc"
