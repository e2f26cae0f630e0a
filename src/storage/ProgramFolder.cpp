#include "storage/ProgramFolder.h"
#include "storage/Paths.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>

namespace storage {
namespace {
QString& folder()
{
    static QString f;
    return f;
}
FolderKind& kind()
{
    static FolderKind k = FolderKind::Portable;
    return k;
}
} // namespace

QString programFolder()
{
    if (folder().isEmpty())
        folder() = withSeparator(QCoreApplication::applicationDirPath());
    return folder();
}

void setProgramFolder(const QString& f)
{
    folder() = withSeparator(f);
    kind() = FolderKind::Portable;
}

void setProgramFolder(const FolderChoice& choice)
{
    folder() = withSeparator(choice.folder);
    kind() = choice.kind;
}

FolderKind programFolderKind() { return kind(); }

QString programPath(const QString& relative) { return programFolder() + relative; }

bool holdsCatalogue(const QString& folder)
{
    // The names the program itself gives its password file and archives.
    static const QStringList names = {QStringLiteral("unins000.dll"), QStringLiteral("*.dvd"),
                                      QStringLiteral("Archivio_*.pro")};
    const QDir dir(folder);
    return !folder.isEmpty() && dir.exists() && !dir.entryList(names, QDir::Files | QDir::Hidden).isEmpty();
}

FolderChoice chooseFolder(const QString& executableFolder, const QString& chosen, const QString& userDataFolder)
{
    if (!chosen.isEmpty())
        return {withSeparator(QDir(chosen).absolutePath()), FolderKind::Chosen};
    if (holdsCatalogue(executableFolder))
        return {withSeparator(executableFolder), FolderKind::Portable};
    // No data folder is known (no home): an empty folder, which no run can use.
    return {userDataFolder.isEmpty() ? QString() : withSeparator(userDataFolder), FolderKind::Installed};
}

} // namespace storage

namespace storage {
namespace {
const QString temporarySuffix = QStringLiteral(".tmp");
const QString randomPart = QStringLiteral("XXXXXX");
} // namespace

QString temporaryNameTemplate() { return temporaryMarker + randomPart + temporarySuffix; }

bool isMarkedTemporary(const QString& fileName)
{
    if (fileName.size() != temporaryMarker.size() + randomPart.size() + temporarySuffix.size()
        || !fileName.startsWith(temporaryMarker) || !fileName.endsWith(temporarySuffix))
        return false;
    const QStringView random = QStringView(fileName).mid(temporaryMarker.size(), randomPart.size());
    return std::all_of(random.begin(), random.end(),
                       [](QChar c) { return c != QLatin1Char('/') && c != QLatin1Char('\\') && c.unicode() > 32; });
}

} // namespace storage
