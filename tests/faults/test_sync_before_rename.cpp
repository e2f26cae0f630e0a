// A file that takes another's place, or a staged file moved into place, is on
// the disc before its rename: a few writing actions are run in a child process
// with the fault injector's order log (LUMIVO_FAULT_ORDER, no fault injected),
// and every rename of a file the run wrote must come after a sync of that file
// that followed its last write. Otherwise a power cut just after the rename
// can leave an empty or half-written file where a whole one stood.
#include "TrialFiles.h"
#include "shell/Crypt.h"
#include "shell/PasswordFile.h"
#include "storage/Backup.h"
#include "storage/CardLayouts.h"
#include "storage/PhotoStore.h"
#include "storage/ProgramFolder.h"
#include "storage/RecordFile.h"
#include "storage/Restore.h"

#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using trials::copyTree;
using trials::dvdCard;
using trials::solid;

// A collection with a photo and the password file, in `folder`; each row's
// action needs one of them.
void layCatalogue(const QString& folder, const QString& title, const QString& password)
{
    QVERIFY(QDir().mkpath(folder));
    storage::setProgramFolder(folder);
    storage::RecordFile collection(storage::programPath(QStringLiteral("Western.dvd")),
                                   storage::dvdCardLayout().recordSize());
    QVERIFY(collection.open());
    QCOMPARE(collection.append(dvdCard(title).encode()), 1);
    QVERIFY(storage::writePhoto(storage::PhotoNaming::dvdCollection(QStringLiteral("Western")).path(1),
                                solid(Qt::darkRed)));
    QVERIFY(passwordfile::write(scrambler::Encode(passwordfile::normalised(password))));
}

// What the order log says of a run's renames.
struct Renames {
    QStringList checked; // "<from> -> <to>" for each rename of a file the run wrote
    QStringList unsynced; // those not synced since the file's last write
};

Renames readOrder(const QByteArray& log)
{
    Renames renames;
    QSet<QString> written, dirty;
    for (const QByteArray& line : log.split('\n')) {
        if (!line.startsWith("ORDER "))
            continue;
        const QByteArray rest = line.mid(6);
        const qsizetype space = rest.indexOf(' ');
        const QByteArray kind = rest.left(space);
        const QByteArray argument = rest.mid(space + 1);
        if (kind == "write") {
            const QString path = QDir::cleanPath(QFile::decodeName(argument));
            written.insert(path);
            dirty.insert(path);
        } else if (kind == "fsync") {
            dirty.remove(QDir::cleanPath(QFile::decodeName(argument)));
        } else if (kind == "rename") {
            const QString from = QDir::cleanPath(QFile::decodeName(argument.left(argument.indexOf('\t'))));
            const QString to = QDir::cleanPath(QFile::decodeName(argument.mid(argument.indexOf('\t') + 1)));
            const bool wasWritten = written.remove(from);
            const bool wasDirty = dirty.remove(from);
            if (!wasWritten)
                continue;
            renames.checked << from + QStringLiteral(" -> ") + to;
            if (wasDirty)
                renames.unsynced << renames.checked.last();
            written.insert(to);
            if (wasDirty)
                dirty.insert(to);
        }
    }
    return renames;
}

} // namespace

class TestSyncBeforeRename : public QObject {
    Q_OBJECT

    QTemporaryDir base_;
    QString fixture_, picture_;
    int runs_ = 0;

private slots:
    void initTestCase()
    {
        QVERIFY(base_.isValid());
        fixture_ = base_.filePath(QStringLiteral("fixture"));
        layCatalogue(fixture_, QStringLiteral("Ombre rosse"), QStringLiteral("vecchia"));
        // The backup restored: another catalogue.
        const QString other = base_.filePath(QStringLiteral("altro"));
        layCatalogue(other, QStringLiteral("Il fiume rosso"), QStringLiteral("altra"));
        QVERIFY(storage::writeBackup(other, fixture_ + QStringLiteral("/Ripristino.zip")).ok());
        picture_ = base_.filePath(QStringLiteral("locandina.jpg"));
        QVERIFY(solid(QColor(30, 90, 160)).save(picture_, "JPEG"));
        QDir().mkpath(base_.filePath(QStringLiteral("home")));
    }

    // `from`: a part of the path of a written file the action must be seen
    // renaming, so that the writer in question is among those checked.
    void everyRenamedFileWasSyncedFirst_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("from");
        QTest::newRow("photo of a card") << QStringLiteral("dvd-photo")
                                         << QStringLiteral("/") + storage::temporaryMarker;
        QTest::newRow("password") << QStringLiteral("password") << QStringLiteral("/") + storage::temporaryMarker;
        QTest::newRow("restore") << QStringLiteral("restore")
                                 << QStringLiteral("/") + storage::stagingFolderName + QStringLiteral("/");
    }
    void everyRenamedFileWasSyncedFirst()
    {
        QFETCH(QString, action);
        QFETCH(QString, from);
        const QString folder = base_.filePath(QStringLiteral("run%1").arg(++runs_));
        QVERIFY(copyTree(fixture_, folder));
        const QString log = base_.filePath(QStringLiteral("order%1.txt").arg(runs_));
        const QString home = base_.filePath(QStringLiteral("home"));

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        for (const char* name : {"HOME", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "TMPDIR"})
            env.insert(QLatin1String(name), home);
        env.remove(QStringLiteral("LUMIVO_FAIL_UNSCRIPTED_MODALS"));
        for (const char* name : {"LUMIVO_FAULT_OP", "LUMIVO_FAULT_AT", "LUMIVO_FAULT_MODE", "LUMIVO_FAULT_WAIT_ARM",
                                 "LUMIVO_FAULT_NO_RENAMEAT2", "LUMIVO_FAULT_NO_LINK"})
            env.remove(QLatin1String(name));
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(FAULT_INJECT));
        env.insert(QStringLiteral("LUMIVO_FAULT_PREFIX"), folder + QLatin1Char('/'));
        env.insert(QStringLiteral("LUMIVO_FAULT_LOG"), log);
        env.insert(QStringLiteral("LUMIVO_FAULT_ORDER"), QStringLiteral("1"));

        QProcess child;
        child.setProcessEnvironment(env);
        child.start(QStringLiteral(FAULT_ACTIONS), {action, folder, picture_});
        QVERIFY(child.waitForFinished(60000));
        const QByteArray out = child.readAllStandardOutput();
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0
                     && out.split('\n').contains("DONE"),
                 out.constData());
        // The action succeeded: no failure was told.
        QVERIFY2(!out.contains("MSG error ") && !out.contains("MSG warning "), out.constData());

        QFile file(log);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const Renames renames = readOrder(file.readAll());
        qInfo("%s: %d renames of written files: %s", qPrintable(action), int(renames.checked.size()),
              qPrintable(renames.checked.join(QStringLiteral(", "))));
        QVERIFY2(std::any_of(renames.checked.cbegin(), renames.checked.cend(),
                             [&](const QString& r) { return r.section(QStringLiteral(" -> "), 0, 0).contains(from); }),
                 qPrintable(QStringLiteral("no rename of a written file from %1 in: ").arg(from)
                            + renames.checked.join(QStringLiteral(", "))));
        QVERIFY2(renames.unsynced.isEmpty(), qPrintable(QStringLiteral("renamed before their sync: ")
                                                        + renames.unsynced.join(QStringLiteral(", "))));
    }
};

QTEST_GUILESS_MAIN(TestSyncBeforeRename)
#include "test_sync_before_rename.moc"
