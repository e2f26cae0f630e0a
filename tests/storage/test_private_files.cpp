// What the program makes is its user's alone: files 0600, folders 0700, the
// backup zip wherever it is written; a file it replaces keeps its mode, and a
// folder it did not make keeps its own. Each row runs as a user whom modes
// bind, with the usual umask, so that a mode left to the umask shows as 0644.
#include "storage/AttachmentStore.h"
#include "storage/Backup.h"
#include "storage/CardLayouts.h"
#include "storage/FolderLock.h"
#include "storage/Loans.h"
#include "storage/PhotoStore.h"
#include "storage/PrivateFiles.h"
#include "storage/ProgramFolder.h"
#include "storage/RecordFile.h"
#include "storage/WholeFile.h"
#include "support/FileModes.h"
#include "support/Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using namespace storage;

namespace {

using testsupport::modeOf;

// Runs storage functions one table row at a time and compares the permission bits of what they
// leave on disc with an expected octal mode. A row pairs a Maker with a path and a mode; the test
// makes a folder named after the row, sets the umask and the program folder, calls the Maker and
// only then reads the mode. A Maker that returns false is reported apart from a wrong mode. put()
// supplies the files that are there before the code under test runs.
bool put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

using Maker = std::function<bool(const QString& folder)>; // makes the thing; false on failure

} // namespace

// QVariant must know the type before addColumn() and QFETCH can carry a Maker; the macro has to
// stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Maker)

class TestPrivateFiles : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }

    void whatTheProgramMakesIsItsUsersAlone_data()
    {
        QTest::addColumn<Maker>("make");
        QTest::addColumn<QString>("made"); // relative to the test's folder
        QTest::addColumn<int>("mode");
        // Captured by value below, because the Maker runs after this function has returned.
        const int archive = dvdCardLayout().recordSize();
        // The lambda is wrapped in Maker(...) because the type streamed into a row must be exactly
        // the column's type.
        QTest::newRow("a new archive") << Maker([archive](const QString& f) {
            RecordFile file(f + "/programma/Western.dvd", archive);
            // append() returns the record's position, counted from 1, so a first record gives 1.
            return file.open() && file.append(QByteArray(archive, ' ')) == 1;
        }) << "programma/Western.dvd" << 0600;
        QTest::newRow("a new loans file") << Maker([](const QString& f) {
            Loan loan;
            loan.card = 1;
            loan.borrower = QStringLiteral("Anna");
            loan.lentOn = QStringLiteral("01/02/2026");
            return appendLoan(f + "/programma/Western.prestiti", loan).ok;
        }) << "programma/Western.prestiti" << 0600;
        QTest::newRow("a file written whole") << Maker([](const QString& f) {
            WholeFile file(f + "/programma/unins000.dll");
            return file.open(QIODevice::WriteOnly) && file.write("[Accesso]\r\n") > 0 && file.commit();
        }) << "programma/unins000.dll" << 0600;
        QTest::newRow("a file replaced whole keeps its mode") << Maker([](const QString& f) {
            const QString path = f + "/programma/Guida.pdf";
            // These flags make 0644, unlike the 0600 of a new file, so a replacement that took the
            // new file's mode would show.
            if (!put(path, "old")
                || !QFile::setPermissions(path,
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther))
                return false;
            WholeFile file(path);
            return file.open(QIODevice::WriteOnly) && file.write("new") == 3 && file.commit();
        }) << "programma/Guida.pdf" << 0644;
        QTest::newRow("the photo folder and a photo") << Maker([](const QString& f) {
            QImage picture(4, 4, QImage::Format_RGB32);
            picture.fill(Qt::red);
            // The row's own check covers only the folder, so the photo's mode is checked here; a
            // wrong one is reported as "could not be made".
            return writePhoto(f + "/programma/Collezione_DVD/Western_Foto_1.jpg", picture)
                   && modeOf(f + "/programma/Collezione_DVD/Western_Foto_1.jpg") == 0600;
        }) << "programma/Collezione_DVD" << 0700;
        QTest::newRow("the attachments folder") << Maker([](const QString& f) {
            put(f + "/lettera.txt", "a letter");
            // attachFile() is given no target folder: the row relies on setProgramFolder() having
            // been called before the Maker.
            return attachFile(f + "/lettera.txt", QStringLiteral("lettera.txt")).result == CopyResult::Copied;
        }) << "programma/Documenti_Allegati" << 0700;
        QTest::newRow("an attachment copied from a file everyone reads") << Maker([](const QString& f) {
            put(f + "/lettera.txt", "a letter");
            // The source is 0644, so a copy that took over its permissions would fail against
            // 0600.
            QFile::setPermissions(f + "/lettera.txt",
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
            return attachFile(f + "/lettera.txt", QStringLiteral("lettera.txt")).result == CopyResult::Copied;
        }) << "programma/Documenti_Allegati/lettera.txt" << 0600;
        QTest::newRow("the lock file") << Maker([](const QString& f) {
            // The lock is destroyed when the lambda returns, yet the mode is read afterwards, so
            // the row also needs the file to outlast the lock.
            FolderLock lock(f + "/programma");
            return lock.held();
        }) << "programma/.lumivo.lock" << 0600;
        QTest::newRow("a backup beside the user's own files") << Maker([](const QString& f) {
            put(f + "/programma/Western.dvd", "cards");
            return writeBackup(f + "/programma", f + "/copia.zip").ok();
        }) << "copia.zip" << 0600;
        // The mode is read on the parent of the folder asked for; a plain mkpath() under umask 022
        // would leave it at 0755.
        QTest::newRow("folders made on the way")
            << Maker([](const QString& f) { return makePrivateFolder(f + "/nuova/cartella"); }) << "nuova" << 0700;
        QTest::newRow("a folder it did not make keeps its mode") << Maker([](const QString& f) {
            return makePrivateFolder(f + "/programma/Collezione_DVD") && makePrivateFolder(f + "/programma");
        }) << "programma" << 0777;
    }
    void whatTheProgramMakesIsItsUsersAlone()
    {
        QFETCH(Maker, make);
        QFETCH(QString, made);
        QFETCH(int, mode);
        SKIP_UNLESS_FILE_MODES();
        // Rows share dir_, so each gets its own folder: "the lock file" works in the_lock_file.
        const QString folder = dir_.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_'));
        QVERIFY(QDir().mkpath(folder + "/programma"));
        testsupport::openToEveryone(folder); // the program folder is there already, open to its user
        // The body reports by its return value: an empty string is success, any other text is the
        // reason for failure.
        const auto body = [folder, make, made, mode]() -> QString {
            testsupport::setUmask(022);
            setProgramFolder(folder + "/programma");
            if (!make(folder))
                return QStringLiteral("could not be made");
            const int got = modeOf(folder + '/' + made);
            // Base 8 makes the message show modes in the familiar form, 644 and not 420.
            if (got != mode)
                return QStringLiteral("%1 has mode %2, not %3").arg(made).arg(got, 0, 8).arg(mode, 0, 8);
            return {};
        };
        RUN_UNPRIVILEGED(body);
    }
};

QTEST_GUILESS_MAIN(TestPrivateFiles)
#include "test_private_files.moc"
