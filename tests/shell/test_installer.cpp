/*
 * Checks how a program folder is laid down: the password file and the guide are written where they
 * are missing, kept where they exist, and reported as failed when they cannot be written. Each
 * test that touches the disk calls layDown on a temporary folder of its own, then compares the
 * returned steps with the bytes found there. The passwordfile functions take no path, so they
 * depend on the program folder set at that moment.
 */
#include "BuildConfig.h"
#include "shell/Crypt.h"
#include "shell/Installer.h"
#include "shell/PasswordFile.h"
#include "storage/ProgramFolder.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// A file that cannot be opened gives empty bytes, the same as an empty file. Without text mode,
// the \r\n line ends arrive unchanged.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

class TestInstaller : public QObject {
    Q_OBJECT
private slots:
    void aNewProgramFolderGetsThePasswordFileAndTheGuide()
    {
        QTemporaryDir dir;
        // This subfolder does not exist yet, so layDown has to create it.
        const QString folder = dir.path() + QStringLiteral("/Lumivo");
        const installer::Result result = installer::layDown(folder);
        QCOMPARE(result.password, installer::Step::Written);
        QCOMPARE(result.guide, installer::Step::Written);
        QVERIFY(result.ok());

        const QString initial = passwordfile::normalised(QString::fromUtf8(buildconfig::initialPassword));
        QCOMPARE(contents(folder + QStringLiteral("/unins000.dll")),
                 "[Accesso]\r\nValore=" + scrambler::Encode(initial).toLatin1() + "\r\n");
        // Reading back must undo the encoding and give the normalised password, not the build
        // constant as written.
        QCOMPARE(passwordfile::storedPassword(), std::optional<QString>(initial));

        const QByteArray pdf = contents(folder + QStringLiteral("/Guida.pdf"));
        QVERIFY(pdf.startsWith("%PDF-"));
        QVERIFY(pdf.size() > 4000);
    }

    void theGuideTellsTheInitialPasswordAndTheMaker()
    {
        const QString text = installer::guideText();
        QVERIFY(text.contains(QString::fromUtf8(buildconfig::initialPassword)));
        QVERIFY(text.contains(QString::fromUtf8(buildconfig::makerSite)));
        QVERIFY(text.contains(QString::fromUtf8(buildconfig::makerEmail)));
        // A placeholder left unfilled, such as %1, would show up here; it also means none of the
        // inserted values may contain a percent sign.
        QVERIFY(!text.contains(QLatin1Char('%')));
    }

    void whatIsThereIsKept()
    {
        QTemporaryDir dir;
        storage::setProgramFolder(dir.path());
        QVERIFY(passwordfile::write(scrambler::Encode(QStringLiteral("CAMBIATA"))));
        const QByteArray changed = contents(passwordfile::path());
        QFile guide(dir.path() + QStringLiteral("/Guida.pdf"));
        QVERIFY(guide.open(QIODevice::WriteOnly));
        guide.write("mia guida");
        // Closing flushes the buffered text to disk before layDown looks at the folder.
        guide.close();

        const installer::Result result = installer::layDown(dir.path());
        QCOMPARE(result.password, installer::Step::Kept);
        // Being there is enough to be kept: these bytes are not even a PDF.
        QCOMPARE(result.guide, installer::Step::Kept);
        QCOMPARE(contents(passwordfile::path()), changed);
        QCOMPARE(contents(guide.fileName()), QByteArray("mia guida"));
    }

    void aFolderThatCannotBeMadeIsAFailure()
    {
        QTemporaryDir dir;
        // A plain file standing as the parent makes creating the folder fail whatever rights the
        // user has.
        QFile plain(dir.path() + QStringLiteral("/file"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        QVERIFY(!installer::layDown(plain.fileName() + QStringLiteral("/Lumivo")).ok());
    }

    void aWriteThatFailsLeavesNoHalfFileBehind()
    {
        // A short password file would lock the user out; better none, and the
        // installer can be run again.
        SKIP_UNLESS_FILE_SIZE_LIMIT();
        QTemporaryDir dir;
        installer::Result result;
        {
            // The limit ends with this block, so result is declared outside it and the later
            // layDown can write.
            FileSizeLimit noRoom;
            result = installer::layDown(dir.path());
        }
        QCOMPARE(result.password, installer::Step::Failed);
        QCOMPARE(result.guide, installer::Step::Failed);
        // Hidden files are listed too, so a leftover temporary file would also be noticed.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        QVERIFY(installer::layDown(dir.path()).ok());
        QVERIFY(passwordfile::storedPassword().has_value());
    }
};

QTEST_MAIN(TestInstaller)
#include "test_installer.moc"
