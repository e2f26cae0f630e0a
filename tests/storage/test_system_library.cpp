// The zip library is loaded by the first action that needs it, never before,
// a library or function that is not there is reported instead of called, and
// a bare name is never looked for in the current folder.
#include "storage/SystemLibrary.h"
#include "storage/ZipLibrary.h"
#include "support/LoadedLibraries.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace storage;
using testsupport::loadedFrom;

namespace {

bool inProcess(const QString& fileName) { return !loadedFrom(fileName).isEmpty(); }

} // namespace

class TestSystemLibrary : public QObject {
    Q_OBJECT
private slots:
    void zipLibraryIsLoadedOnFirstUse()
    {
        QVERIFY2(!inProcess(zipLibraryName()), "loaded before any backup asked for it");
        const ZipFunctions* const functions = zipLibrary();
        QVERIFY(functions);
        QVERIFY(inProcess(zipLibraryName()));
        QCOMPARE(zipLibrary(), functions); // loaded once

        // The functions are the library's: an error set through one reads back through another.
        zip_error_t error;
        functions->zip_error_init(&error);
        functions->zip_error_set(&error, ZIP_ER_NOENT, 0);
        QCOMPARE(functions->zip_error_code_zip(&error), ZIP_ER_NOENT);
    }

    void missingLibraryOrFunctionIsReported()
    {
        SystemLibrary absent("libnot-a-library-of-lumivo.so.0");
        QVERIFY(!absent.loaded());
        QVERIFY(absent.errorString().contains(QStringLiteral("libnot-a-library-of-lumivo.so.0")));
        int (*function)() = nullptr;
        QVERIFY(!absent.bind(function, "zip_open"));
        QVERIFY(!function);

        SystemLibrary zip(zipLibraryName().toLatin1().constData());
        QVERIFY(zip.loaded());
        QVERIFY(!zip.bind(function, "zip_no_such_function"));
        QVERIFY(!function);
        QVERIFY(zip.errorString().contains(QStringLiteral("zip_no_such_function")));
        decltype(&::zip_libzip_version) version = nullptr;
        QVERIFY(zip.bind(version, "zip_libzip_version"));
        QVERIFY(version && version()[0] != '\0');
    }

    // The current folder may be the user's data folder: a library put there
    // under a bare name the program asks for is never loaded, while the same
    // file named by its full path is.
    void theCurrentFolderIsNeverSearched()
    {
        QVERIFY(zipLibrary());
        const QString real = loadedFrom(zipLibraryName());
        QVERIFY2(!real.isEmpty(), "the zip library's file is not known");
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString bare = testsupport::libraryFileName(QStringLiteral("lumivo-probe"));
        QVERIFY(QFile::copy(real, folder.filePath(bare)));
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(folder.path()));
        const SystemLibrary byName(QFile::encodeName(bare).constData());
        const SystemLibrary byPath(QFile::encodeName(folder.filePath(bare)).constData());
        QVERIFY(QDir::setCurrent(before));
        QVERIFY2(!byName.loaded(), "a bare name was found in the current folder");
        QVERIFY2(byPath.loaded(), qPrintable(byPath.errorString()));
    }
};

QTEST_GUILESS_MAIN(TestSystemLibrary)
#include "test_system_library.moc"
