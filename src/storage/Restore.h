#pragma once
// Restoring a catalogue from a backup zip. Nothing changes until the zip has
// been checked whole (Backup.h). The current catalogue is first saved as an
// automatic copy; then the zip is extracted into a staging folder inside the
// program folder (the same file system, so every move is a rename), a journal
// records the plan, each catalogue file the restore replaces or removes is
// first moved aside into the staging folder, the new files are moved in one by
// one, and the journal goes last. A restore cut short at any moment is finished
// at the next start (finishPendingRestore); one that cannot be finished is
// undone from the files set aside, so the folder always ends with the restored
// catalogue, whole, or the old one untouched.
#include "storage/Backup.h"
#include "storage/Catalogue.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace storage {

inline const QString automaticCopyPrefix = QStringLiteral("Lumivo_prima_del_ripristino_");
inline constexpr int automaticCopiesKept = 3;

// What a backup holds, for the question put to the user before a restore.
struct BackupSummary {
    QDateTime date;
    QMap<QString, qint64> collections; // collection name -> cards
    qint64 actors = 0;
    qint64 directors = 0;
    int photos = 0;
    int attachments = 0;
    qint64 bytes = 0; // every file's size together
};
BackupSummary summarise(const Manifest& manifest);

enum class RestoreStatus { Done, Refused, NoSpace, CopyFailed, Cancelled, Failed, Unfinished };
struct RestoreResult {
    RestoreStatus status = RestoreStatus::Failed;
    VerifyError refusal = VerifyError::None; // why the zip was refused
    QString name; // the entry or file concerned
    QString automaticCopy; // the copy of the catalogue made first
    bool ok() const { return status == RestoreStatus::Done; }
};

// The space a restore of `manifest` over `folder` needs: the automatic copy
// and the staging folder, each at most the size of what it holds.
qint64 spaceNeeded(const QString& folder, const Manifest& manifest);

// Restores the zip into `folder`, checked whole first. Unfinished: the journal
// is written but a move failed; the restore is finished at the next start.
RestoreResult restoreBackup(const QString& folder, const QString& zipPath, const BackupProgress& progress = {});
// The same for a zip that verifyBackup() has just accepted with `manifest`:
// it is read once more, to extract it, and each file is hashed as it is
// staged, so a zip that changed since its check is refused before anything
// changes.
RestoreResult restoreBackup(const QString& folder, const QString& zipPath, const Manifest& manifest,
                            const BackupProgress& progress = {});

// The name of a new automatic copy made at `when`.
QString automaticCopyName(const QDateTime& when);

// What start-up found of a restore cut short, and what it did.
struct PendingRestore {
    enum class Outcome {
        None, // no restore was under way
        Finished, // it has been carried through to its end
        PutBack, // it could not be finished; the catalogue is as it was before it
        Stuck, // it could neither be finished nor undone: the folder must not be used
    };
    Outcome outcome = Outcome::None;
    QString backup; // the zip that was being restored, as the journal names it
    QString automaticCopy; // the copy of the catalogue made before it
    QString failedName; // the file that could not be moved (PutBack, Stuck)
};

// Finishes a restore cut short in `folder`, or clears a staging folder left
// before its journal was written. When a move fails, every file is put back as
// it was before the restore. Called at start-up, before anything else touches
// the folder.
PendingRestore finishPendingRestore(const QString& folder);

} // namespace storage
