#pragma once
// The two path helpers every file of the storage needs: a folder with its
// trailing separator, and a path as the standard library's file functions take
// it (the file system's own bytes on Linux, UTF-16 on Windows).
#include <QString>

#include <filesystem>

namespace storage {

// `path` in '/' form with one trailing '/'.
QString withSeparator(QString path);

std::filesystem::path fsPath(const QString& path);

} // namespace storage
