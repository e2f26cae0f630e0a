#pragma once
// The words of the collection rules, quoted once: the creation window shows
// them, and the import without a display writes them out.
#include <QString>

namespace dvd::texts {

inline const QString nameEmpty = QStringLiteral(
    "Attenzione: per creare il nuovo archivio è necessario indicare il nome della nuova collezione di DVD.");
inline const QString nameExists =
    QStringLiteral("Attenzione: una collezione di DVD con il nome indicato già esiste.\r\n\r\n"
                   "Inserire un nome diverso oppure, se si desidera aprire la collezione di DVD già creata, "
                   "premere il pulsante Apri collezione esistente.");
// A name whose photo file names would be longer than the file system allows.
inline const QString nameTooLong =
    QStringLiteral("Attenzione: il nome indicato è troppo lungo per i file delle foto della collezione.\r\n\r\n"
                   "Indicare un nome più breve per la nuova collezione di DVD.");
// An import that could not write the collection; the system's words follow.
inline const QString notCreated = QStringLiteral("Attenzione: non è stato possibile creare la collezione di DVD.");

} // namespace dvd::texts
