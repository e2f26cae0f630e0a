/*
 * Lays out a run whose loader meets a plain text file under a library's name, following the order
 * in which each system searches. Nothing is started here: the caller gets the program, the
 * environment and an error text, and must look at the error first.
 */
#include "support/SearchPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace testsupport {

namespace {

// Opening with WriteOnly empties a file already at the path, so its old content does not survive.
bool putNoLibrary(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("not a library") > 0;
}

} // namespace

#ifdef Q_OS_WIN

QString whyNoDataSearchPath()
{
    return QStringLiteral("Windows has no data search path (XDG_DATA_DIRS): its data folders are fixed");
}

BrokenLibraryRun withBrokenLibrary(const QString& program, const QString& library, const QString& scratch,
                                   const QProcessEnvironment& environment)
{
    BrokenLibraryRun run;
    run.environment = environment;
    const QFileInfo original(program);
    const QDir from = original.dir();
    if (!QDir().mkpath(scratch)) {
        run.error = QStringLiteral("cannot make %1").arg(scratch);
        return run;
    }
    const QDir to(scratch);
    // The libraries the program loads lie beside it; the platform plugins,
    // which a run without windows never loads, are left behind.
    QStringList files = from.entryList({QStringLiteral("*.dll")}, QDir::Files);
    files << original.fileName();
    for (const QString& name : std::as_const(files)) {
        // Case is ignored as Windows ignores it in file names: "Core.dll" is left out when the
        // library asked for is "core.dll".
        if (name.compare(library, Qt::CaseInsensitive) == 0)
            continue;
        // QFile::copy fails when the target exists, so a file left in the folder by an earlier
        // call is kept and is no error.
        if (!QFileInfo::exists(to.filePath(name)) && !QFile::copy(from.filePath(name), to.filePath(name))) {
            run.error = QStringLiteral("cannot copy %1 into %2").arg(name, scratch);
            return run;
        }
    }
    if (!putNoLibrary(to.filePath(library))) {
        run.error = QStringLiteral("cannot write %1 into %2").arg(library, scratch);
        return run;
    }
    // Set last, so the program stays empty on each error return above.
    run.program = to.filePath(original.fileName());
    return run;
}

#else

QString whyNoDataSearchPath() { return {}; }

BrokenLibraryRun withBrokenLibrary(const QString& program, const QString& library, const QString& scratch,
                                   const QProcessEnvironment& environment)
{
    BrokenLibraryRun run;
    run.program = program;
    run.environment = environment;
    if (!QDir().mkpath(scratch) || !putNoLibrary(QDir(scratch).filePath(library)))
        run.error = QStringLiteral("cannot write %1 into %2").arg(library, scratch);
    // The loader looks there first.
    run.environment.insert(QStringLiteral("LD_LIBRARY_PATH"), scratch);
    // The insert replaced an LD_LIBRARY_PATH taken over from the caller, in this run's copy of the
    // environment only.
    return run;
}

#endif

} // namespace testsupport
