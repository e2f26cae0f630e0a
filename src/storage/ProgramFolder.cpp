#include "storage/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>

namespace storage {
namespace {
QString& folder()
{
    static QString f;
    return f;
}
QString withSeparator(QString path)
{
    path = QDir::fromNativeSeparators(path);
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}
} // namespace

QString programFolder()
{
    if (folder().isEmpty())
        folder() = withSeparator(QCoreApplication::applicationDirPath());
    return folder();
}

void setProgramFolder(const QString& f) { folder() = withSeparator(f); }

QString programPath(const QString& relative) { return programFolder() + relative; }

} // namespace storage
