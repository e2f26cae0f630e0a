#pragma once
// A named pipe in a folder, which a reader that opens it would wait on for
// ever: Linux has them (mkfifo); Windows has none in the file system (its
// named pipes live apart, under \\.\pipe\), so a test of them skips there.
#include "support/SkipFor.h"

#include <QString>

namespace testsupport {

// Why no named pipe can be made in a folder here, or empty when one can.
QString whyNoNamedPipes();

// Makes a named pipe at `path`; false when it cannot.
bool makeNamedPipe(const QString& path);

} // namespace testsupport

// Makes a pipe inside a test function, skipping where there are none.
#define MAKE_NAMED_PIPE(path)                                                                                          \
    do {                                                                                                               \
        SKIP_FOR(testsupport::whyNoNamedPipes());                                                                      \
        QVERIFY(testsupport::makeNamedPipe(path));                                                                     \
    } while (false)
