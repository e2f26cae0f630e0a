#pragma once
// A fresh, empty temporary folder made the program folder for as long as it
// lives: every path the program builds starts inside it, and it is removed
// with everything in it when the test ends. It reads like QTemporaryDir.
#include <QString>
#include <QTemporaryDir>

namespace testing {

class TemporaryProgramFolder {
public:
    TemporaryProgramFolder();
    TemporaryProgramFolder(const TemporaryProgramFolder&) = delete;
    TemporaryProgramFolder& operator=(const TemporaryProgramFolder&) = delete;

    bool isValid() const { return dir_.isValid(); }
    QString path() const { return dir_.path(); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }
    // Empties the folder, leaving it the program folder: for a test class that
    // keeps one folder across its functions.
    void clear();
    // Keeps the folder after the test when LUMIVO_KEEP_TEST_OUTPUT is set, and says where.
    void keepWhenAsked();

private:
    QTemporaryDir dir_;
};

// Makes `path` an empty folder, removing whatever it held; `path` itself, for a
// test's init(). Fails the test when the folder cannot be made.
QString emptyFolder(const QString& path);

} // namespace testing
