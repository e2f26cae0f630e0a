#include "storage/ArchiveMessages.h"

#include "storage/ProgramFolder.h"

#include <QDir>

namespace storage::messages {

QString accessError()
{
    const QString first = QStringLiteral("Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\r");
    if (programFolderKind() == FolderKind::Portable)
        return first
               + QStringLiteral(
                   "Accertarsi di possedere i privilegi di scrittura nella cartella di installazione del programma.");
    return first
           + QStringLiteral("Accertarsi di possedere i privilegi di scrittura nella cartella dei dati di Lumivo «%1».")
                 .arg(QDir::toNativeSeparators(QDir::cleanPath(programFolder())));
}

} // namespace storage::messages
