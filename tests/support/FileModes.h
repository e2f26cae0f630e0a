#pragma once
// The mode bits of files and folders, which Linux has and Windows has not:
// there each user's files are private by the folder they are in (the user's
// profile), and a file is at most marked read-only. A test of modes skips on
// Windows (SKIP_UNLESS_FILE_MODES), naming why.
#include "support/SkipFor.h"

#include <QString>

namespace testsupport {

// Why file modes cannot be tried here, or empty when they can.
QString whyNoFileModes();

// The mode bits of `path` itself (a link is not followed), or -1 when it is
// not there or there are none.
int modeOf(const QString& path);

// Sets the process's umask; returns the one it replaces.
int setUmask(int mask);

} // namespace testsupport

#define SKIP_UNLESS_FILE_MODES() SKIP_FOR(testsupport::whyNoFileModes())
