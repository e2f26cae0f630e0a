#pragma once
// Where the system looks for what a program needs. On Linux an installed
// package's data folders follow the data search path (XDG_DATA_DIRS), and
// libraries are looked for along LD_LIBRARY_PATH first. Windows has no data
// search path, and looks for a library beside the program first, whatever
// the environment says.
#include "support/SkipFor.h"

#include <QProcessEnvironment>
#include <QString>

namespace testsupport {

// Why there is no data search path here, or empty when there is one.
QString whyNoDataSearchPath();

// A run of a program whose loader finds, under the name of one of its
// libraries, a file that is no library.
struct BrokenLibraryRun {
    QString program; // what to run
    QProcessEnvironment environment; // with what
    QString error; // why the run could not be laid out; empty when it was
};

// Lays out such a run of `program` (the file `library` made bad) in the
// folder `scratch`, from `environment`. On Linux the program is run where it
// is, with LD_LIBRARY_PATH naming a folder of `scratch` that holds the bad
// file. On Windows a copy of the program is made in `scratch` beside the
// libraries of its folder, the bad file in the place of `library`.
BrokenLibraryRun withBrokenLibrary(const QString& program, const QString& library, const QString& scratch,
                                   const QProcessEnvironment& environment);

} // namespace testsupport

#define SKIP_UNLESS_DATA_SEARCH_PATH() SKIP_FOR(testsupport::whyNoDataSearchPath())
