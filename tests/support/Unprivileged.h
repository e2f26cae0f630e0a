#pragma once
// Runs a piece of a test as a user whom file permissions bind. The suite runs
// as root in CI, and root reads and writes whatever the permission bits say, so
// a "read-only archive" is only read-only for someone else. On Linux the piece
// runs in a forked child that drops to an unprivileged user (when the test runs
// as root) and reports back through a pipe. Windows has no such drop: the
// suite itself is run as an ordinary user there, and the piece runs in the
// test's own process.
#include "support/SkipFor.h"

#include <QString>

#include <functional>

namespace testsupport {

// Why unprivileged pieces cannot run here, or empty when they can.
QString whyNoUnprivilegedUser();

// Runs `body` as the unprivileged user. The body returns an empty text when
// all went as expected, or what went wrong; that text is returned here (or why
// the child could not run or report). Folders the body works in must be
// reachable by that user (see openToEveryone).
QString runUnprivileged(const std::function<QString()>& body);

// Makes a folder and everything in it readable and writable by everyone, so
// that the unprivileged user can work in a test's temporary folder; also opens
// the folders above it for passing through. On Windows it clears the
// read-only attribute of everything in it.
void openToEveryone(const QString& folder);

// Makes `path` the unprivileged user's own, as a folder the user made by hand
// is. False when that cannot be done.
bool giveToUnprivilegedUser(const QString& path);

// Why a folder that may not be written cannot be made here (Windows ignores
// the read-only attribute of a folder), or empty when it can.
QString whyNoReadOnlyFolders();

} // namespace testsupport

// Runs `body` unprivileged inside a test function, skipping with the reason
// when no such user exists and failing with the child's report.
#define RUN_UNPRIVILEGED(body)                                                                                         \
    do {                                                                                                               \
        SKIP_FOR(testsupport::whyNoUnprivilegedUser());                                                                \
        const QString report_ = testsupport::runUnprivileged(body);                                                    \
        if (!report_.isEmpty())                                                                                        \
            QFAIL(qPrintable(report_));                                                                                \
    } while (false)

// Skips a test that needs a folder that may not be written where there is none.
#define SKIP_UNLESS_READ_ONLY_FOLDERS() SKIP_FOR(testsupport::whyNoReadOnlyFolders())
