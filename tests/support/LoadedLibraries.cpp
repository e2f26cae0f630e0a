/*
 * Asks the system's loader where a library already in the process came from, and builds the file
 * name to ask with. Neither function loads a library, so asking does not change the answer.
 */
#include "support/LoadedLibraries.h"

#include <QDir>
#include <QFile>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <dlfcn.h>
#include <link.h>
#endif

namespace testsupport {

#ifdef Q_OS_WIN

QString loadedFrom(const QString& fileName)
{
    const HMODULE module = GetModuleHandleW(reinterpret_cast<const wchar_t*>(fileName.utf16()));
    if (!module)
        return {};
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
    return QDir::fromNativeSeparators(QString::fromWCharArray(path, int(length)));
}

QString libraryFileName(const QString& stem) { return stem + QStringLiteral(".dll"); }

#else

QString loadedFrom(const QString& fileName)
{
    void* const handle = dlopen(QFile::encodeName(fileName).constData(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle)
        return {};
    link_map* map = nullptr;
    QString path;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map)
        path = QFile::decodeName(map->l_name);
    // A handle got with RTLD_NOLOAD still counts as a reference, so it is given back, after the
    // path was copied out of the link map.
    dlclose(handle);
    return path;
}

QString libraryFileName(const QString& stem) { return QStringLiteral("lib") + stem + QStringLiteral(".so"); }

#endif

} // namespace testsupport
