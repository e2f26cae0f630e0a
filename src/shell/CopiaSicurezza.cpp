/*
 * Runs the two catalogue commands from the file dialog to the last message, on the calling thread.
 * Each asks for a zip, hands the work to storage with a callback from Progress, and turns the
 * result into a message. The restore reads the zip twice: a first pass yields the manifest that
 * the space check, the question and the second pass all use. An empty file name or a cancel ends
 * either command without a message. The caller of the restore must act on the returned outcome.
 */
#include "shell/CopiaSicurezza.h"

#include "shell/BackupTexts.h"
#include "storage/Backup.h"
#include "storage/ProgramFolder.h"
#include "storage/Restore.h"
#include "ui/FileDialogs.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QStorageInfo>

namespace shell {

namespace {

const QString zipFilter = QStringLiteral("Copie di sicurezza (*.zip)|*.zip");

// A progress dialog for work done on this thread: the work reports through the
// callback, which lets the dialog paint and answer its cancel button.
class Progress {
public:
    Progress(QWidget* parent, const QString& label) : dialog_(label, QStringLiteral("Annulla"), 0, 1000, parent)
    {
        dialog_.setObjectName(QStringLiteral("dlgAvanzamento"));
        dialog_.setWindowTitle(QStringLiteral(" Lumivo"));
        dialog_.setWindowModality(Qt::WindowModal);
        // The dialog appears only for work expected to last longer than 300 ms, so a quick job
        // does not flash a window.
        dialog_.setMinimumDuration(300);
        // With both switched off, reaching 1000 neither hides nor resets the dialog: it stays
        // until close() or destruction, even if the work goes on after its last byte is counted.
        dialog_.setAutoClose(false);
        dialog_.setAutoReset(false);
        dialog_.setValue(0);
    }

    // The returned function keeps a pointer to this object, so it must not be called after the
    // Progress is gone. It answers false once the user has cancelled, which asks the work to stop.
    storage::BackupProgress callback()
    {
        return [this](qint64 done, qint64 total) {
            // Scales bytes to the 0-1000 range of the bar: 250 of 2000 gives 125. Multiplying
            // first matters, since 250 / 2000 in integers is 0. A total of zero shows 0, and a
            // count beyond the total stays at 1000.
            const int value = total > 0 ? int(std::min<qint64>(1000, done * 1000 / total)) : 0;
            if (value != dialog_.value())
                dialog_.setValue(value);
            // The work occupies this thread, so a click on the cancel button is seen only when
            // events are processed here, before the flag is read.
            QCoreApplication::processEvents();
            return !dialog_.wasCanceled();
        };
    }
    void setLabel(const QString& text) { dialog_.setLabelText(text); }
    void close() { dialog_.close(); }

private:
    QProgressDialog dialog_;
};

// Falls back to the home folder when the system names no documents folder.
QString startFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() : documents;
}

} // namespace

void copiaDiSicurezza(QWidget* parent)
{
    ui::FileDialogRequest request;
    request.kind = ui::FileDialogRequest::Kind::Save;
    request.title = QStringLiteral("Copia di sicurezza");
    request.filter = zipFilter;
    // With the year first, names sort by date. Two copies made on one day are proposed the same
    // name.
    request.proposedName =
        QStringLiteral("Lumivo_copia_%1.zip").arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    request.defaultSuffix = QStringLiteral("zip");
    request.directory = startFolder();
    // A zip written over a collection, an archive or a photo would take the
    // place of the very file it was meant to keep safe.
    request.refuse = ui::refuseCatalogueFiles();
    const QString target = ui::FileDialogs::save(parent, request);
    if (target.isEmpty())
        return;

    storage::BackupResult result;
    {
        // The inner block destroys the dialog before a message box is opened.
        Progress progress(parent, QStringLiteral("Copia di sicurezza del catalogo in corso..."));
        result = storage::writeBackup(storage::programFolder(), target, progress.callback());
        progress.close();
    }
    // Tested before ok(), so that a cancel is never reported as an error.
    if (result.status == storage::BackupStatus::Cancelled)
        return; // the user stopped it: nothing was written, nothing to report
    if (!result.ok()) {
        ui::Messages::error(parent, QStringLiteral("Attenzione: la copia di sicurezza non è stata scritta: ")
                                        + backupFailureText(result));
        return;
    }
    // A copy that left files out is no copy of the whole catalogue: the user is
    // warned, and told which files it lacks.
    if (result.leftOut.isEmpty())
        ui::Messages::information(parent, backupDoneText(result, target));
    else
        ui::Messages::warning(parent, backupDoneText(result, target));
}

RestoreOutcome ripristinaCopia(QWidget* parent)
{
    ui::FileDialogRequest request;
    request.kind = ui::FileDialogRequest::Kind::Open;
    request.title = QStringLiteral("Ripristina copia");
    request.filter = zipFilter;
    request.directory = startFolder();
    const QString zip = ui::FileDialogs::open(parent, request);
    if (zip.isEmpty())
        return RestoreOutcome::Kept;

    const QString folder = storage::programFolder();
    storage::VerifyResult checked;
    {
        Progress progress(parent, QStringLiteral("Verifica della copia di sicurezza in corso..."));
        // Remembers the answer of the latest report, so that a check stopped by the user is told
        // apart from a zip that failed it. It stays false if no report is made.
        bool cancelled = false;
        const storage::BackupProgress report = progress.callback();
        checked = storage::verifyBackup(zip, [&](qint64 done, qint64 total) {
            cancelled = !report(done, total);
            return !cancelled;
        });
        progress.close();
        // Must come before checked is looked at: a check cut short says nothing about the zip.
        if (cancelled)
            return RestoreOutcome::Kept;
    }
    if (!checked.ok()) {
        ui::Messages::error(parent, QStringLiteral("Attenzione: la copia scelta non può essere ripristinata: ")
                                        + refusalText(checked.error, checked.name)
                                        + QStringLiteral("\r\n\r\nIl catalogo non è stato modificato."));
        return RestoreOutcome::Kept;
    }
    const QStorageInfo volume(folder);
    // When the volume cannot be identified the test is skipped, and a lack of space is then left
    // for the restore itself to report as NoSpace.
    if (volume.isValid() && volume.bytesAvailable() < storage::spaceNeeded(folder, checked.manifest)) {
        ui::Messages::error(parent, QStringLiteral("Attenzione: lo spazio libero sul disco non basta per il "
                                                   "ripristino (servono circa %1 MB).\r\n\r\nIl catalogo non è "
                                                   "stato modificato.")
                                        .arg(storage::spaceNeeded(folder, checked.manifest) / (1024 * 1024) + 1));
        return RestoreOutcome::Kept;
    }
    // Asked only after the zip and the space have passed, so the user never confirms a restore
    // already known to be impossible.
    if (!ui::Messages::confirm(parent, restoreQuestion(storage::summarise(checked.manifest)), ui::Answer::No))
        return RestoreOutcome::Kept;

    storage::RestoreResult result;
    {
        Progress progress(parent, QStringLiteral("Ripristino del catalogo in corso..."));
        // The zip was checked whole above: it is read once more, to extract it.
        result = storage::restoreBackup(folder, zip, checked.manifest, progress.callback());
        progress.close();
    }
    using storage::RestoreStatus;
    // Every case but Unfinished returns. There is no default, so a status added later would fall
    // through to the closing message and stop the program.
    switch (result.status) {
    case RestoreStatus::Done:
        ui::Messages::information(parent, QStringLiteral("Ripristino completato. La copia del catalogo precedente "
                                                         "è stata salvata in %1.\r\n\r\nLumivo torna ora alla "
                                                         "finestra di accesso.")
                                              .arg(QDir::toNativeSeparators(result.automaticCopy)));
        return RestoreOutcome::Replaced;
    case RestoreStatus::Cancelled:
        return RestoreOutcome::Kept;
    // Possible even after the check above, because the zip is opened again and may have changed or
    // become unreadable in between.
    case RestoreStatus::Refused:
        ui::Messages::error(parent, QStringLiteral("Attenzione: la copia scelta non può essere ripristinata: ")
                                        + refusalText(result.refusal, result.name)
                                        + QStringLiteral("\r\n\r\nIl catalogo non è stato modificato."));
        return RestoreOutcome::Kept;
    case RestoreStatus::NoSpace:
        ui::Messages::error(parent, QStringLiteral("Attenzione: lo spazio libero sul disco non basta per il "
                                                   "ripristino.\r\n\r\nIl catalogo non è stato modificato."));
        return RestoreOutcome::Kept;
    case RestoreStatus::CopyFailed:
        ui::Messages::error(parent, QStringLiteral("Attenzione: non è stato possibile salvare la copia automatica "
                                                   "del catalogo attuale, perciò il ripristino non è stato "
                                                   "eseguito.\r\n\r\nIl catalogo non è stato modificato."));
        return RestoreOutcome::Kept;
    case RestoreStatus::Failed:
        ui::Messages::error(parent, QStringLiteral("Attenzione: il ripristino non è riuscito (spazio esaurito o "
                                                   "errore del disco).\r\n\r\nIl catalogo non è stato modificato."));
        return RestoreOutcome::Kept;
    // Leaves the switch for the message below, the one path that returns Stop.
    case RestoreStatus::Unfinished:
        break;
    }
    // The plan is written but a move failed: the program stops here, and its
    // next start completes the restore before anything else.
    ui::Messages::error(parent, QStringLiteral("Attenzione: il ripristino non è stato completato a causa di un "
                                               "errore del disco. Lumivo verrà chiuso: il ripristino sarà "
                                               "portato a termine al prossimo avvio del programma."));
    return RestoreOutcome::Stop;
}

} // namespace shell
