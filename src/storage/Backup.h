#pragma once
// The backup of a whole catalogue: one zip of every catalogue file of the
// program folder (see CatalogueFiles.h) with a manifest that gives each file's
// size and SHA-256, the program version and the date. The zip is written to a
// marked temporary file beside the target, read back and checked against its
// manifest, and only then renamed over the target, so a cancelled or failed
// backup leaves no partial zip and an older backup of the same name whole.
#include "storage/CatalogueFiles.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace storage {

// The manifest's name inside the zip; no catalogue file has this name.
inline const QString manifestName = QStringLiteral("Lumivo_manifest.json");

// Called as the work goes on; returning false cancels it.
using BackupProgress = std::function<bool(qint64 done, qint64 total)>;

struct ManifestEntry {
    QString name;
    qint64 size = 0;
    QByteArray sha256; // 32 bytes
};

struct Manifest {
    QString version;
    QDateTime date;
    QList<ManifestEntry> files;
};

enum class BackupStatus { Done, Cancelled, Failed };
enum class BackupError {
    None,
    CannotCreate, // the target's folder refuses the new file
    CannotRead, // a catalogue file could not be read (name says which)
    CannotWrite, // writing, syncing or renaming the zip failed
    NotVerified, // the written zip did not read back as its manifest says
    NoLibrary, // the zip library cannot be loaded (name gives its file name)
};

struct BackupResult {
    BackupStatus status = BackupStatus::Failed;
    BackupError error = BackupError::None;
    QString name; // the file concerned, when there is one
    // What the copy could not take: when any, the copy is partial.
    QList<LeftOutFile> leftOut;
    int files = 0; // catalogue files stored
    qint64 bytes = 0; // their total size
    bool ok() const { return status == BackupStatus::Done; }
};

// Backs up the catalogue of `folder` into the zip `target`.
BackupResult writeBackup(const QString& folder, const QString& target, const BackupProgress& progress = {});

enum class VerifyError {
    None,
    CannotOpen, // not a zip, or damaged beyond reading
    NoManifest, // no manifest, or one that cannot be read
    ForeignName, // a name that backup never writes ("../x", "/etc/x", "x.exe"...)
    Missing, // a manifest entry is not in the zip
    WrongSize,
    WrongHash,
    Unreadable, // an entry cannot be read whole (cut short, bad checksum)
    NoLibrary, // the zip library cannot be loaded (name gives its file name)
};

struct VerifyResult {
    VerifyError error = VerifyError::CannotOpen;
    QString name; // the entry concerned
    Manifest manifest;
    bool ok() const { return error == VerifyError::None; }
};

// Checks a backup without changing anything: every name one that backup
// writes, every manifest entry present with its size and hash.
VerifyResult verifyBackup(const QString& zipPath, const BackupProgress& progress = {});

// True for a file that is stored as it is: its content is compressed already.
bool isStoredAsIs(const QString& name);

// The version written into the manifest.
QString programVersion();

} // namespace storage
