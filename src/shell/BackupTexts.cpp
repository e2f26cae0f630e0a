/*
 * Turns the results of backup, verification and restore into Italian text, keeping no state and
 * showing nothing itself. The storage results go in, an error, a reason or an outcome picks the
 * sentence, and names and counts are filled in. Failure and refusal texts are lower-case fragments
 * meant to follow a caller's own lead-in, while the closing, restart and question texts stand
 * alone. Texts of several lines break with "\r\n", and the command line strips the "\r" before
 * printing.
 */
#include "shell/BackupTexts.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace shell {

namespace {
// The system library that reads and writes zip files could not be loaded: the
// catalogue is as it was, and the user learns which file to reinstall.
QString noLibraryText(const QString& library)
{
    return QStringLiteral("manca la libreria di sistema dei file zip (%1); reinstallare Lumivo.").arg(library);
}
} // namespace

// The meaning of `name` depends on the error: the zip being written, a catalogue file that could
// not be read, or the library for NoLibrary. Callers therefore pass the whole result and put their
// own words in front, as the command line does with "copia di sicurezza non riuscita: ".
QString backupFailureText(const storage::BackupResult& r)
{
    using storage::BackupError;
    const QString name = QDir::toNativeSeparators(r.name);
    switch (r.error) {
    case BackupError::CannotCreate:
        return QStringLiteral("impossibile creare il file %1 (cartella inesistente o non scrivibile).").arg(name);
    case BackupError::CannotRead:
        return QStringLiteral("impossibile leggere il file del catalogo %1.").arg(name);
    case BackupError::CannotWrite:
        return QStringLiteral("impossibile scrivere il file %1 (spazio esaurito o errore del disco).").arg(name);
    case BackupError::NotVerified:
        return QStringLiteral("la copia scritta non corrisponde al catalogo (%1).").arg(name);
    case BackupError::NoLibrary:
        // The raw name is passed here, not the converted one, because it names a library and not a
        // path to show.
        return noLibraryText(r.name);
    case BackupError::None:
        break;
    }
    // Reached only when no listed error applies, so a caller must test for success first: a result
    // with None would read as cancelled.
    return QStringLiteral("operazione annullata.");
}

// `name` is the file at fault, or the library for NoLibrary; CannotOpen and NoManifest concern the
// whole zip and ignore it. None gives an empty string.
QString refusalText(storage::VerifyError error, const QString& name)
{
    using storage::VerifyError;
    switch (error) {
    case VerifyError::CannotOpen:
        return QStringLiteral("il file non è un archivio zip leggibile.");
    case VerifyError::NoManifest:
        return QStringLiteral("il file non è una copia di sicurezza di Lumivo (manca l'elenco dei file).");
    case VerifyError::ForeignName:
        return QStringLiteral("la copia contiene un file estraneo al catalogo: %1.").arg(name);
    case VerifyError::Missing:
        return QStringLiteral("nella copia manca il file %1.").arg(name);
    case VerifyError::WrongSize:
    case VerifyError::WrongHash:
    // A wrong size, a wrong hash and an unreadable entry all mean the same to the user: this file
    // of the copy is damaged.
    case VerifyError::Unreadable:
        return QStringLiteral("il file %1 della copia è danneggiato.").arg(name);
    case VerifyError::NoLibrary:
        return noLibraryText(name);
    case VerifyError::None:
        break;
    }
    return {};
}

namespace {
// The reason ends up between brackets after a file name, hence a bare phrase without capital or
// full stop.
QString reasonText(storage::LeftOutFile::Reason reason)
{
    using Reason = storage::LeftOutFile::Reason;
    switch (reason) {
    case Reason::LinkOutside:
        return QStringLiteral("collegamento a un file esterno alla cartella del programma o inesistente");
    case Reason::UnreadableName:
        return QStringLiteral("nome che non può essere letto");
    case Reason::CannotOpen:
        return QStringLiteral("file che non può essere aperto");
    }
    return {};
}
} // namespace

QString leftOutText(const QList<storage::LeftOutFile>& leftOut)
{
    QStringList lines;
    // Both values go into one arg call, which fills the markers in a single pass: a file called
    // "a%2.jpg" keeps its "%2" instead of having the reason put there.
    for (const storage::LeftOutFile& f : leftOut)
        lines << QStringLiteral("%1 (%2)").arg(QDir::toNativeSeparators(f.name), reasonText(f.reason));
    // Joining leaves no line break at the end, so two files give "a (x)\r\nb (y)" and callers add
    // their own ending.
    return lines.join(QStringLiteral("\r\n"));
}

// Only `leftOut` decides between whole and partial; the error is not looked at, so call this after
// the backup has succeeded.
QString backupDoneText(const storage::BackupResult& r, const QString& target)
{
    const QString place = QDir::toNativeSeparators(target);
    if (r.leftOut.isEmpty())
        return QStringLiteral("Copia di sicurezza completata: %1 file salvati in %2.").arg(r.files).arg(place);
    // The list is appended after the markers are filled, so a percent sign in a left-out name is
    // never read as a marker.
    return QStringLiteral("Attenzione: la copia di sicurezza salvata in %1 è parziale.\r\n\r\n"
                          "File salvati: %2\r\nFile del catalogo non copiati: %3\r\n")
               .arg(place)
               .arg(r.files)
               .arg(r.leftOut.size())
           + leftOutText(r.leftOut);
}

// Gives the number of files left out but not their names, to stay on one line; the command line
// prints the names separately on standard error.
QString backupWrittenLine(const storage::BackupResult& r, const QString& target)
{
    const QString place = QDir::toNativeSeparators(target);
    if (r.leftOut.isEmpty())
        return QStringLiteral("Copia di sicurezza scritta in %1: %2 file.").arg(place).arg(r.files);
    return QStringLiteral("Copia di sicurezza parziale scritta in %1 (file salvati: %2; file del catalogo non "
                          "copiati: %3).")
        .arg(place)
        .arg(r.files)
        .arg(r.leftOut.size());
}

QString pendingRestoreText(const storage::PendingRestore& pending)
{
    using Outcome = storage::PendingRestore::Outcome;
    // A detail the restore did not record shows as "?", so the sentence still reads whole.
    const auto shown = [](const QString& path) {
        return path.isEmpty() ? QStringLiteral("?") : QDir::toNativeSeparators(path);
    };
    // Only the file name of the backup is shown, without its folder; the other two keep the path
    // they were given.
    const QString backup = shown(QFileInfo(pending.backup).fileName());
    const QString file = shown(pending.failedName);
    const QString copy = shown(pending.automaticCopy);
    switch (pending.outcome) {
    case Outcome::None:
        break;
    case Outcome::Finished:
        return QStringLiteral("Il ripristino della copia di sicurezza %1, rimasto interrotto, è stato portato a "
                              "termine.\r\n\r\nLa copia del catalogo precedente è stata salvata in %2.")
            .arg(backup, copy);
    case Outcome::PutBack:
        return QStringLiteral("Attenzione: il ripristino della copia di sicurezza %1, rimasto interrotto, non può "
                              "essere portato a termine: impossibile spostare il file %2 (file in uso, protetto o "
                              "errore del disco).\r\n\r\nIl catalogo è stato riportato com'era prima del "
                              "ripristino. La copia del catalogo precedente resta in %3.")
            .arg(backup, file, copy);
    // The text announces that the program will close, but nothing here does it: the caller must
    // act on Stuck, as the command line does by refusing the folder.
    case Outcome::Stuck:
        return QStringLiteral("Attenzione: il ripristino della copia di sicurezza %1, rimasto interrotto, non può "
                              "essere né portato a termine né annullato: impossibile spostare il file %2 (file in "
                              "uso, protetto o errore del disco).\r\n\r\nLumivo verrà chiuso senza aprire il "
                              "catalogo, che non è stato usato. Liberare il file (o lo spazio sul disco) e avviare "
                              "di nuovo Lumivo. La copia del catalogo precedente è in %3.")
            .arg(backup, file, copy);
    }
    return {};
}

namespace {
// "1 scheda", "2 schede", "1.250 schede": a count agrees with its number.
QString cards(qint64 count)
{
    // Only exactly 1 takes the singular, so zero gives "0 schede". The locale is fixed to Italian
    // to match the words, whatever the system's settings.
    return QLocale(QLocale::Italian).toString(count)
           + (count == 1 ? QStringLiteral(" scheda") : QStringLiteral(" schede"));
}
} // namespace

QString restoreQuestion(const storage::BackupSummary& s)
{
    const QLocale italian(QLocale::Italian);
    QStringList lines;
    // In the format "MM" is the month and "mm" the minutes, so their case matters; five past nine
    // shows as "09:05". An invalid date becomes "?" and the question is still asked.
    lines << QStringLiteral("Ripristinare la copia di sicurezza del %1?")
                 .arg(s.date.isValid() ? s.date.toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QStringLiteral("?"));
    lines << QString();
    // With no collections the loop below adds nothing, so this line keeps the summary from passing
    // over them in silence.
    if (s.collections.isEmpty())
        lines << QStringLiteral("Collezioni DVD: nessuna");
    for (auto it = s.collections.cbegin(); it != s.collections.cend(); ++it)
        lines << QStringLiteral("Collezione %1: %2").arg(it.key(), cards(it.value()));
    lines << QStringLiteral("Archivio attori: %1").arg(cards(s.actors));
    lines << QStringLiteral("Archivio registi: %1").arg(cards(s.directors));
    lines << QStringLiteral("Foto: %1").arg(italian.toString(s.photos));
    lines << QStringLiteral("Allegati: %1").arg(italian.toString(s.attachments));
    lines << QString();
    lines << QStringLiteral("Il catalogo attuale sarà sostituito; prima ne verrà salvata una copia automatica "
                            "nella cartella del programma.");
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace shell
