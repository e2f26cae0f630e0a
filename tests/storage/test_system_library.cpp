// The zip library is loaded by the first action that needs it, never before,
// and a library or function that is not there is reported instead of called.
#include "storage/SystemLibrary.h"
#include "storage/ZipLibrary.h"

#include <QtTest>

#include <dlfcn.h>

using namespace storage;

namespace {
bool inProcess(const QString& fileName)
{
    void* const handle = dlopen(fileName.toLatin1().constData(), RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}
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
};

QTEST_GUILESS_MAIN(TestSystemLibrary)
#include "test_system_library.moc"
