#pragma once
#include <QString>

namespace storage {
// The folder of the running executable, with a trailing separator: every data
// path starts from it. Tests point it at a temporary folder.
QString programFolder();
void setProgramFolder(const QString& folder);
// programFolder() + relative
QString programPath(const QString& relative);
}
