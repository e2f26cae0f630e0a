#pragma once
// The two path helpers every file of the storage needs: a folder with its
// trailing separator, and a path as the standard library's file functions take
// it (the file system's own bytes on Linux, UTF-16 on Windows).
#include <QByteArray>
#include <QString>

#include <filesystem>

namespace storage {

// `path` in '/' form with one trailing '/'.
QString withSeparator(QString path);

std::filesystem::path fsPath(const QString& path);

// `path` as a C library that takes UTF-8 names (libzip) wants it: the file
// system's own bytes on Linux; UTF-8 on Windows, which the library turns into
// the system's UTF-16 names, where the ANSI code page would lose every letter
// outside it.
QByteArray libraryPath(const QString& path);

// `path`, which must exist, as a C library that opens files with the system's
// narrow calls (libxlsxwriter) wants it: the file system's own bytes on Linux;
// on Windows the ANSI code page, or, for a path with letters outside it, the
// short form the file system gives the file (where it gives short names).
QByteArray narrowPath(const QString& path);

} // namespace storage
