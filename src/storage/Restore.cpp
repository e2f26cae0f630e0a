#include "storage/Restore.h"
#include "storage/Paths.h"
#include "storage/PrivateFiles.h"

#include "storage/ArchiveKinds.h"
#include "storage/AttachmentStore.h"

#include "storage/CardLayouts.h"
#include "storage/CatalogueFiles.h"
#include "storage/WholeFile.h"
#include "storage/ZipLibrary.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStorageInfo>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

namespace storage {
namespace {

// These two lines enclose the plan. The end line is written last, so a journal cut short lacks it
// and is rejected. Both are compared byte for byte: a changed text makes journals already on disk
// unreadable.
const QByteArray journalHeader = QByteArrayLiteral("Lumivo ripristino 1\n");
const QByteArray journalEnd = QByteArrayLiteral("fine\n");

bool present(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

struct Plan {
    QStringList moveIn; // names staged, to be renamed into place
    QSet<QString> fresh; // the names of moveIn that nothing held when the plan was made
    QStringList remove; // catalogue names the backup does not hold
    QString backup; // the zip restored, for the messages
    QString automaticCopy; // the copy made before, for the messages
};

// Inside the staging folder: what the restore set aside, and the mark that
// undoing has begun (from then on the restore is only ever undone).
const QString asideFolderName = QStringLiteral("~prima");
const QString undoMarkName = QStringLiteral("~annullamento");

QByteArray encodePlan(const Plan& plan)
{
    QByteArray bytes = journalHeader;
    bytes += "z " + plan.backup.toUtf8() + '\n';
    bytes += "c " + plan.automaticCopy.toUtf8() + '\n';
    for (const QString& n : plan.moveIn)
        bytes += (plan.fresh.contains(n) ? "n " : "+ ") + n.toUtf8() + '\n';
    for (const QString& n : plan.remove)
        bytes += "- " + n.toUtf8() + '\n';
    return bytes + journalEnd;
}

// A plan read back; only names a backup may hold are moved or removed, so a
// damaged or foreign journal can touch nothing outside the catalogue.
bool decodePlan(const QByteArray& bytes, Plan& plan)
{
    if (!bytes.startsWith(journalHeader) || !bytes.endsWith(journalEnd))
        return false;
    const QList<QByteArray> lines =
        bytes.mid(journalHeader.size(), bytes.size() - journalHeader.size() - journalEnd.size()).split('\n');
    for (const QByteArray& line : lines) {
        if (line.isEmpty())
            continue;
        if (line.size() < 2 || line.at(1) != ' ')
            return false;
        const QString name = QString::fromUtf8(line.mid(2));
        const char kind = line.at(0);
        if (kind == 'z') {
            plan.backup = name;
            continue;
        }
        if (kind == 'c') {
            plan.automaticCopy = name;
            continue;
        }
        if (!isCatalogueName(name))
            return false;
        if (kind == '+' || kind == 'n')
            plan.moveIn << name;
        else if (kind == '-')
            plan.remove << name;
        else
            return false;
        if (kind == 'n')
            plan.fresh.insert(name);
    }
    return true;
}

// Moves a file or a link (never what a link names) to `to`, replacing what is
// there. A folder kept on another disc through a link cannot take a rename:
// the file is copied whole into place first, then the original removed, so
// that a cut at any moment leaves the file whole in one place or both.
bool moveFile(const QString& from, const QString& to)
{
    if (!makePrivateFolder(QFileInfo(to).absolutePath()))
        return false;
    switch (replaceByRename(from, to)) {
    case Replaced::Done:
        return true;
    case Replaced::Failed:
        return false;
    case Replaced::OtherDisc:
        break; // copied below
    }
    if (QFileInfo(from).isSymLink()) {
        const QString target = QFileInfo(from).symLinkTarget();
        return !present(to) || QFile::remove(to) ? QFile::link(target, to) && QFile::remove(from) : false;
    }
    QFile source(from);
    WholeFile copy(to, WholeFile::Links::Replace);
    if (!source.open(QIODevice::ReadOnly) || !copy.open(QIODevice::WriteOnly))
        return false;
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const qint64 n = source.read(buffer.data(), qint64(buffer.size()));
        if (n < 0)
            return false;
        if (n == 0)
            break;
        if (copy.write(buffer.data(), n) != n)
            return false;
    }
    return copy.commit() && QFile::remove(from);
}

// Carries out a written plan. Each step can be taken again: a name already
// moved is no longer staged, a file already set aside is no longer in place.
// `failedName` tells the first file that could not be moved.
bool carryOut(const QString& folder, const Plan& plan, QString& failedName)
{
    const QString staging = folder + stagingFolderName + QLatin1Char('/');
    const QString aside = staging + asideFolderName + QLatin1Char('/');
    QSet<QString> touchedFolders;
    const auto fail = [&failedName](const QString& name) {
        failedName = name;
        return false;
    };
    const auto setAside = [&](const QString& name) {
        const QString path = folder + name;
        if (!present(path) || present(aside + name))
            return true; // nothing there, or set aside already
        if (!moveFile(path, aside + name))
            return false;
        touchedFolders.insert(QFileInfo(path).absolutePath());
        return true;
    };
    for (const QString& name : plan.moveIn) {
        if (!present(staging + name))
            continue; // moved already
        if (!setAside(name) || !moveFile(staging + name, folder + name))
            return fail(name);
        touchedFolders.insert(QFileInfo(folder + name).absolutePath());
    }
    for (const QString& name : plan.remove) {
        if (!setAside(name))
            return fail(name);
    }
    bool ok = true;
    for (const QString& f : std::as_const(touchedFolders))
        ok = syncFolder(f) && ok;
    return ok || fail(QString());
}

// Puts every file the plan set aside back in its place and removes the new
// files that took a place nothing held. Can be taken again from any point.
bool undo(const QString& folder, const Plan& plan, QString& failedName)
{
    const QString staging = folder + stagingFolderName + QLatin1Char('/');
    const QString aside = staging + asideFolderName + QLatin1Char('/');
    QSet<QString> touchedFolders;
    bool ok = true;
    for (const QString& name : plan.moveIn + plan.remove) {
        const QString path = folder + name;
        if (present(aside + name)) {
            if (!moveFile(aside + name, path)) {
                failedName = name;
                ok = false;
            }
        } else if (plan.fresh.contains(name) && !present(staging + name) && present(path)) {
            if (!QFile::remove(path)) {
                failedName = name;
                ok = false;
            }
        } else {
            continue;
        }
        touchedFolders.insert(QFileInfo(path).absolutePath());
    }
    for (const QString& f : std::as_const(touchedFolders))
        ok = syncFolder(f) && ok;
    return ok;
}

bool removeStaging(const QString& folder)
{
    QDir staging(folder + stagingFolderName);
    return !staging.exists() || staging.removeRecursively();
}

// The journal goes first: from then on the restore is over, and what is left
// in the staging folder (the files set aside) is only cleared.
bool endRestore(const QString& folder)
{
    if (!QFile::remove(folder + restoreJournalName) && present(folder + restoreJournalName))
        return false;
    syncFolder(folder);
    removeStaging(folder);
    return true;
}

// Extracts every file of the manifest into the staging folder, each synced.
// Each file is hashed as it is written: what is staged is what the manifest
// lists, whatever became of the zip since it was checked (`mismatch` tells a
// file that is not).
bool extract(zip_t* za, const QString& staging, const Manifest& manifest, const BackupProgress& progress, qint64& done,
             qint64 total, QString& failedName, bool& cancelled, VerifyError& mismatch)
{
    std::vector<char> buffer(1 << 20);
    for (const ManifestEntry& e : manifest.files) {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        qint64 written = 0;
        failedName = e.name;
        const QString path = staging + e.name;
        if (!makePrivateFolder(QFileInfo(path).absolutePath()))
            return false;
        zip_file_t* f = zip().zip_fopen(za, e.name.toUtf8().constData(), 0);
        if (!f)
            return false;
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly, newFilePermissions())) {
            zip().zip_fclose(f);
            return false;
        }
        bool ok = true;
        for (;;) {
            const zip_int64_t n = zip().zip_fread(f, buffer.data(), buffer.size());
            if (n < 0) {
                ok = false;
                break;
            }
            if (n == 0)
                break;
            if (out.write(buffer.data(), n) != n) {
                ok = false;
                break;
            }
            hash.addData(QByteArrayView(buffer.data(), qsizetype(n)));
            written += n;
            done += n;
            if (progress && !progress(done, total)) {
                cancelled = true;
                ok = false;
                break;
            }
        }
        zip().zip_fclose(f);
        if (ok && (written != e.size || hash.result() != e.sha256)) {
            mismatch = written != e.size ? VerifyError::WrongSize : VerifyError::WrongHash;
            ok = false;
        }
        ok = ok && syncToDisc(out);
        out.close();
        if (!ok || out.error() != QFile::NoError)
            return false;
    }
    failedName.clear();
    return true;
}

void pruneAutomaticCopies(const QString& folder)
{
    QStringList copies =
        QDir(folder).entryList({automaticCopyPrefix + QStringLiteral("*.zip")}, QDir::Files, QDir::Name);
    // Their names carry the date and time, so name order is age order.
    while (copies.size() > automaticCopiesKept)
        QFile::remove(folder + copies.takeFirst());
}

RestoreResult result(RestoreStatus status, const QString& name = {})
{
    RestoreResult r;
    r.status = status;
    r.name = name;
    return r;
}

} // namespace

BackupSummary summarise(const Manifest& manifest)
{
    BackupSummary s;
    s.date = manifest.date;
    for (const ManifestEntry& e : manifest.files) {
        s.bytes += e.size;
        const CatalogueRow* row = catalogueRowOf(e.name);
        if (!row)
            continue;
        const qint64 cards = row->archive ? e.size / archiveIdentity(*row->archive).layout->recordSize() : 0;
        switch (row->role) {
        case CatalogueRole::Photos:
            ++s.photos;
            break;
        case CatalogueRole::Attachments:
            ++s.attachments;
            break;
        case CatalogueRole::PersonArchive:
            (row->archive == ArchiveKind::Actors ? s.actors : s.directors) = cards;
            break;
        case CatalogueRole::Collection:
            s.collections.insert(e.name.chopped(row->name.size()), cards);
            break;
        default:
            break;
        }
    }
    return s;
}

qint64 spaceNeeded(const QString& folder, const Manifest& manifest)
{
    return listCatalogue(folder).totalSize() + summarise(manifest).bytes;
}

QString automaticCopyName(const QDateTime& when)
{
    return automaticCopyPrefix + when.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")) + QStringLiteral(".zip");
}

RestoreResult restoreBackup(const QString& folder, const QString& zipPath, const BackupProgress& progress)
{
    const VerifyResult verified = verifyBackup(zipPath);
    if (!verified.ok()) {
        RestoreResult r = result(RestoreStatus::Refused, verified.name);
        r.refusal = verified.error;
        return r;
    }
    return restoreBackup(folder, zipPath, verified.manifest, progress);
}

RestoreResult restoreBackup(const QString& folderIn, const QString& zipPath, const Manifest& manifest,
                            const BackupProgress& progress)
{
    const QString folder = withSeparator(folderIn);
    const QStorageInfo volume(folder);
    if (volume.isValid() && volume.bytesAvailable() < spaceNeeded(folder, manifest))
        return result(RestoreStatus::NoSpace);

    // The catalogue as it is now, kept beside the folder's other files.
    const qint64 total = summarise(manifest).bytes;
    const QString copy = folder + automaticCopyName(QDateTime::currentDateTime());
    const BackupResult saved = writeBackup(folder, copy, [&progress, total](qint64 done, qint64 all) {
        return !progress || progress(all ? done * total / all : 0, 2 * total);
    });
    if (saved.status == BackupStatus::Cancelled)
        return result(RestoreStatus::Cancelled);
    if (!saved.ok())
        return result(RestoreStatus::CopyFailed, saved.name);
    // The restore replaces what the copy could not read: without it in the
    // copy, it would be lost.
    for (const LeftOutFile& f : saved.leftOut) {
        if (f.reason == LeftOutFile::Reason::CannotOpen) {
            QFile::remove(copy);
            return result(RestoreStatus::CopyFailed, f.name);
        }
    }

    const QString staging = folder + stagingFolderName + QLatin1Char('/');
    if (!removeStaging(folder) || !makePrivateFolder(staging))
        return result(RestoreStatus::Failed, stagingFolderName);
    int code = 0;
    ZipHandle za(zip().zip_open(libraryPath(zipPath).constData(), ZIP_RDONLY, &code));
    if (!za) {
        removeStaging(folder);
        return result(RestoreStatus::Failed, zipPath);
    }
    qint64 done = total;
    QString failedName;
    bool cancelled = false;
    VerifyError mismatch = VerifyError::None;
    const bool extracted =
        extract(za.get(), staging, manifest, progress, done, 2 * total, failedName, cancelled, mismatch);
    za.reset();
    if (mismatch != VerifyError::None) {
        // Nothing has changed: the copy made first is not needed.
        removeStaging(folder);
        QFile::remove(copy);
        RestoreResult r = result(RestoreStatus::Refused, failedName);
        r.refusal = mismatch;
        return r;
    }
    if (!extracted || !syncFolder(staging)) {
        removeStaging(folder);
        RestoreResult r = result(cancelled ? RestoreStatus::Cancelled : RestoreStatus::Failed, failedName);
        r.automaticCopy = copy;
        return r;
    }

    Plan plan;
    plan.backup = zipPath;
    plan.automaticCopy = copy;
    QSet<QString> incoming;
    for (const ManifestEntry& e : manifest.files) {
        plan.moveIn << e.name;
        incoming.insert(e.name);
        if (!present(folder + e.name))
            plan.fresh.insert(e.name);
    }
    for (const QString& name : catalogueNamesIn(folder)) {
        if (!incoming.contains(name))
            plan.remove << name;
    }
    // From the moment the journal is in place the restore will be finished,
    // now or at the next start.
    WholeFile journal(folder + restoreJournalName, WholeFile::Links::Replace);
    if (!journal.open(QIODevice::WriteOnly) || journal.write(encodePlan(plan)) < 0 || !journal.commit()
        || !syncFolder(folder)) {
        journal.cancelWriting();
        removeStaging(folder);
        RestoreResult r = result(RestoreStatus::Failed, restoreJournalName);
        r.automaticCopy = copy;
        return r;
    }
    // Only a restore under way gives up the oldest automatic copy.
    pruneAutomaticCopies(folder);
    // A move that fails now is tried again at the next start, before the
    // restore is given up and undone.
    QString stuck;
    const bool finished = carryOut(folder, plan, stuck) && endRestore(folder);
    RestoreResult r = result(finished ? RestoreStatus::Done : RestoreStatus::Unfinished, stuck);
    r.automaticCopy = copy;
    return r;
}

PendingRestore finishPendingRestore(const QString& folderIn)
{
    const QString folder = withSeparator(folderIn);
    PendingRestore pending;
    QFile journal(folder + restoreJournalName);
    if (!present(journal.fileName())) {
        // A staging folder without a plan: the restore stopped before it changed anything.
        removeStaging(folder);
        return pending;
    }
    pending.outcome = PendingRestore::Outcome::Stuck;
    pending.failedName = restoreJournalName;
    Plan plan;
    if (!journal.open(QIODevice::ReadOnly))
        return pending;
    const QByteArray bytes = journal.readAll();
    const bool readOk = journal.error() == QFile::NoError;
    journal.close();
    // Not a plan this program wrote whole: nothing is carried out.
    if (!readOk || !decodePlan(bytes, plan))
        return pending;
    pending.backup = plan.backup;
    pending.automaticCopy = plan.automaticCopy;
    pending.failedName.clear();

    const QString undoMark = folder + stagingFolderName + QLatin1Char('/') + undoMarkName;
    if (present(undoMark)) {
        QFile mark(undoMark);
        if (mark.open(QIODevice::ReadOnly))
            pending.failedName = QString::fromUtf8(mark.read(4096));
    } else {
        if (carryOut(folder, plan, pending.failedName) && endRestore(folder)) {
            pending.outcome = PendingRestore::Outcome::Finished;
            return pending;
        }
        // Once undoing begins, the restore is never carried forward again: the
        // mark must be on the disc before the first file goes back. It keeps
        // the name of the file that could not be moved, for the message.
        QFile mark(undoMark);
        if (!mark.open(QIODevice::WriteOnly, newFilePermissions()) || mark.write(pending.failedName.toUtf8()) < 0
            || !syncToDisc(mark))
            return pending;
        mark.close();
        if (!syncFolder(folder + stagingFolderName))
            return pending;
    }
    QString undoFailed;
    if (undo(folder, plan, undoFailed) && endRestore(folder)) {
        pending.outcome = PendingRestore::Outcome::PutBack;
        if (pending.failedName.isEmpty())
            pending.failedName = undoFailed;
    } else if (pending.failedName.isEmpty()) {
        pending.failedName = undoFailed;
    }
    return pending;
}

} // namespace storage
