#pragma once
// What the user is told about a backup or a restore, in the windows and on the
// command line alike.
#include "storage/Backup.h"
#include "storage/Restore.h"

#include <QString>

namespace shell {

// Why a backup was not written (no "Attenzione:" prefix).
QString backupFailureText(const storage::BackupResult& result);
// Why a zip was refused for a restore.
QString refusalText(storage::VerifyError error, const QString& name);
// The catalogue's files a backup could not take, one per line with the reason;
// empty when there are none.
QString leftOutText(const QList<storage::LeftOutFile>& leftOut);
// The window's message at the end of a backup written to `target`: the count of
// files when the copy is whole; when anything was left out, a warning that the
// copy is partial, naming each file left out and why.
QString backupDoneText(const storage::BackupResult& result, const QString& target);
// The command line's line at the end of a backup, saying so when it is partial.
QString backupWrittenLine(const storage::BackupResult& result, const QString& target);
// What start-up did with a restore the last run left cut short (an outcome
// other than None).
QString pendingRestoreText(const storage::PendingRestore& pending);
// The question put before a restore: what the copy holds.
QString restoreQuestion(const storage::BackupSummary& summary);

} // namespace shell
