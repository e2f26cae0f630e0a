/*
 * Converts QString paths into what file calls and C libraries take, with one set of conversions
 * for Windows and another, plain file-system bytes, for other systems.
 */
#include "storage/Paths.h"

#include <QDir>
#include <QFile>

#ifdef Q_OS_WIN
#include <string>
#include <windows.h>
#endif

namespace storage {

QString withSeparator(QString path)
{
    path = QDir::fromNativeSeparators(path);
    // "/" stays "/" and "a/b" becomes "a/b/", so a name can be appended directly; an empty path
    // becomes "/".
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

// How each system's libraries take a name: the one place that knows.

#ifdef Q_OS_WIN

std::filesystem::path fsPath(const QString& path) { return std::filesystem::path(path.toStdWString()); }

QByteArray libraryPath(const QString& path) { return QDir::toNativeSeparators(path).toUtf8(); }

QByteArray narrowPath(const QString& path)
{
    const QString native = QDir::toNativeSeparators(path);
    const QByteArray narrow = native.toLocal8Bit();
    // Letters outside the code page are lost in the conversion, so only a name that survives the
    // round trip is used.
    if (QString::fromLocal8Bit(narrow) == native)
        return narrow;
    const std::wstring wide = native.toStdWString();
    // With no buffer the call returns the size including the final null: 12 for an 11-character
    // short form.
    const DWORD needed = GetShortPathNameW(wide.c_str(), nullptr, 0);
    if (needed == 0)
        return narrow; // no short form: the library is told the name it can hold, and fails
    std::wstring shortForm(needed, L'\0');
    const DWORD length = GetShortPathNameW(wide.c_str(), shortForm.data(), needed);
    // On success the second call's count leaves out the null, so this trims 12 to 11.
    shortForm.resize(length);
    return QString::fromStdWString(shortForm).toLocal8Bit();
}

#else

std::filesystem::path fsPath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

QByteArray libraryPath(const QString& path) { return QFile::encodeName(path); }

QByteArray narrowPath(const QString& path) { return QFile::encodeName(path); }

#endif

} // namespace storage
