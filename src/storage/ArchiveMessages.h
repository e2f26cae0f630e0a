#pragma once
// The texts of the archive messages, quoted once for every window.
#include <QString>

namespace storage::messages {
// An archive that cannot be opened or read. It names the folder to look at:
// a portable program keeps its data in its own folder, an installed one in the
// user's data folder (or the one chosen with --cartella).
QString accessError();
inline const QString emptyArchive = QStringLiteral("L'archivio non contiene nessuna scheda.");
inline const QString cardInserted = QStringLiteral("La scheda corrente è stata inserita in archivio.");
inline const QString cardSaved =
    QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio.");
inline const QString duplicateUnsaved = QStringLiteral(
    "Attenzione: la duplicazione di una scheda può avvenire soltanto dopo che questa è stata inserita in archivio.");
inline const QString duplicateReady =
    QStringLiteral("E' ora possibile apportare le proprie modifiche alla scheda corrente.\n\r\n\r"
                   "Al termine premere Salva per inserire la scheda in archivio.");
// The card is stored but its photo file could not be written (full disk, no rights).
inline const QString photoNotSaved = QStringLiteral(
    "La scheda è stata salvata in archivio, ma non è stato possibile salvarne la foto.\r\n\r\n"
    "Accertarsi che ci sia spazio sul disco e di possedere i privilegi di scrittura nella cartella delle foto, "
    "quindi premere di nuovo Salva.");
} // namespace storage::messages
