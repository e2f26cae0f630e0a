#pragma once
// Runs a piece of a test as a user whom file permissions bind. The suite runs
// as root in CI, and root reads and writes whatever the permission bits say, so
// a "read-only archive" is only read-only for someone else. The piece runs in
// a forked child that drops to an unprivileged user (when the test runs as
// root) and reports back through a pipe.
#include <QString>

#include <functional>
#include <optional>

#include <sys/types.h>

namespace testsupport {

// The user a root test drops to, or nullopt when there is none. A test that is
// not run as root keeps its own user.
std::optional<uid_t> unprivilegedUser();
// Why unprivileged pieces cannot run here, or empty when they can.
QString whyNoUnprivilegedUser();

// Runs `body` in a child process as the unprivileged user. The body returns
// an empty text when all went as expected, or what went wrong; that text is
// returned here (or why the child could not run or report). Folders the body
// works in must be reachable by that user (see openToEveryone).
QString runUnprivileged(const std::function<QString()>& body);

// Makes a folder and everything in it readable and writable by everyone, so
// that the unprivileged user can work in a test's temporary folder; also opens
// the folders above it for passing through.
void openToEveryone(const QString& folder);

} // namespace testsupport

// Runs `body` unprivileged inside a test function, skipping with the reason
// when no such user exists and failing with the child's report.
#define RUN_UNPRIVILEGED(body)                                                                                         \
    do {                                                                                                               \
        const QString why_ = testsupport::whyNoUnprivilegedUser();                                                     \
        if (!why_.isEmpty())                                                                                           \
            QSKIP(qPrintable(why_));                                                                                   \
        const QString report_ = testsupport::runUnprivileged(body);                                                    \
        if (!report_.isEmpty())                                                                                        \
            QFAIL(qPrintable(report_));                                                                                \
    } while (false)
