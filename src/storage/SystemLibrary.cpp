#include "storage/SystemLibrary.h"

#ifdef Q_OS_WIN
#include <QDir>
#include <QFile>

#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace storage {

#ifdef Q_OS_WIN

namespace {

// The system's words for the last error, after the name they concern.
QString lastError(const QString& about)
{
    const DWORD code = GetLastError();
    wchar_t* text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    const QString why =
        length ? QString::fromWCharArray(text, int(length)).trimmed() : QStringLiteral("error %1").arg(code);
    LocalFree(text);
    return about + QStringLiteral(": ") + why;
}

} // namespace

SystemLibrary::SystemLibrary(const char* fileName)
{
    const QString name = QDir::toNativeSeparators(QFile::decodeName(fileName));
    // A bare name is looked for beside the program and in the system folder,
    // never in the current folder, which may be the user's data folder and
    // so may hold anything, nor along the search path. A full path is loaded
    // from there, and the libraries it needs are looked for beside it and in
    // the system folder.
    const DWORD where = name.contains(QLatin1Char('\\'))
                            ? LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32
                            : LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32;
    handle_ = LoadLibraryExW(reinterpret_cast<const wchar_t*>(name.utf16()), nullptr, where);
    if (!handle_)
        error_ = lastError(name);
}

void* SystemLibrary::resolve(const char* name)
{
    if (!handle_)
        return nullptr;
    void* const symbol = reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
    if (!symbol)
        error_ = lastError(QString::fromLatin1(name));
    return symbol;
}

#else

namespace {
QString lastError()
{
    const char* why = dlerror();
    return why ? QString::fromLocal8Bit(why) : QString();
}
} // namespace

SystemLibrary::SystemLibrary(const char* fileName)
{
    // The library's own symbols stay its own, so that they can never stand in
    // for another library's.
    handle_ = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (!handle_)
        error_ = lastError();
}

void* SystemLibrary::resolve(const char* name)
{
    if (!handle_)
        return nullptr;
    dlerror();
    void* const symbol = dlsym(handle_, name);
    if (!symbol)
        error_ = lastError();
    return symbol;
}

#endif

} // namespace storage
