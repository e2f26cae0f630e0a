#pragma once
// The texts of the archive messages, quoted once for every window.
#include <QString>

namespace storage::messages {
inline const QString accessError = QStringLiteral(
    "Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\r"
    "Accertarsi di possedere i privilegi di scrittura nella cartella di installazione del programma.");
inline const QString emptyArchive = QStringLiteral("L'archivio non contiene nessuna scheda.");
inline const QString cardInserted = QStringLiteral("La scheda corrente è stata inserita in archivio.");
inline const QString cardSaved =
    QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio.");
inline const QString duplicateUnsaved = QStringLiteral(
    "Attenzione: la duplicazione di una scheda può avvenire soltanto dopo che questa è stata inserita in archivio.");
inline const QString duplicateReady = QStringLiteral(
    "E' ora possibile apportare le proprie modifiche alla scheda corrente.\n\r\n\r"
    "Al termine premere Salva per inserire la scheda in archivio.");
} // namespace storage::messages
