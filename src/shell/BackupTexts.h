#pragma once
// What the user is told about a backup or a restore, in the windows and on the
// command line alike.
#include "storage/Backup.h"
#include "storage/Restore.h"

#include <QString>

// Why a backup was not written (no "Attenzione:" prefix).
QString backupFailureText(const storage::BackupResult& result);
// Why a zip was refused for a restore.
QString refusalText(storage::VerifyError error, const QString& name);
// The links left out of a backup, one per line; empty when there are none.
QString leftOutText(const QList<storage::LeftOutFile>& leftOut);
// The question put before a restore: what the copy holds.
QString restoreQuestion(const storage::BackupSummary& summary);
