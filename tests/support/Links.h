#pragma once
// Symbolic links for the tests of what the program does with them. On Linux
// anyone may make one. On Windows QFile::link makes a shortcut (a .lnk file),
// which is no link at all; a real one (CreateSymbolicLinkW) needs developer
// mode or the right to make links, and Wine makes none. A test that needs a
// link makes it with MAKE_LINK, which skips, naming why, where none can be made.
#include "support/SkipFor.h"

#include <QString>

namespace testsupport {

// Why no symbolic link can be made here, or empty when one can.
QString whyNoLinks();

// Makes `link` a symbolic link to `target`, which is taken as it is given: a
// relative target is relative to the link's folder, and need not exist.
bool makeLink(const QString& target, const QString& link);

} // namespace testsupport

// Makes a link inside a test function, skipping the test where links cannot be
// made and failing it when this one is not made.
#define MAKE_LINK(target, link)                                                                                        \
    do {                                                                                                               \
        SKIP_FOR(testsupport::whyNoLinks());                                                                           \
        QVERIFY(testsupport::makeLink((target), (link)));                                                              \
    } while (false)

// Skips a test (or a row) that needs links before it lays anything down.
#define SKIP_UNLESS_LINKS() SKIP_FOR(testsupport::whyNoLinks())
