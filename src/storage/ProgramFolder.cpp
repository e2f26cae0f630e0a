/*
 * Keeps one folder and its kind for the whole process, in function-local statics that are built on
 * first use; both setters replace the two together.
 */
#include "storage/ProgramFolder.h"
#include "storage/Paths.h"

#include <QCoreApplication>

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
    // An empty folder means not set yet; the executable's folder is then worked out once and kept.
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

} // namespace storage
