/*
 * Replaces the catalogue in a folder with the one in a backup zip, in two phases divided by a
 * journal on disk. Before the journal, restoreBackup() checks the zip, saves a copy of the present
 * catalogue and extracts into a staging folder, so a failure only has to drop that folder. After
 * it, finishPendingRestore() reads the plan back and carries it out by renames and removals that
 * can be repeated. The same function serves the restore itself and a later start, so both take one
 * path. Files and folders are synced along the way because the later steps rely on the earlier
 * ones being on disk.
 */
#include "storage/Restore.h"

#include "storage/ArchiveKinds.h"
#include "storage/AttachmentStore.h"

#include "storage/CardLayouts.h"
#include "storage/CatalogueFiles.h"
#include "storage/WholeFile.h"
#include "storage/ZipLibrary.h"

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

#include <fcntl.h>
#include <unistd.h>

namespace storage {
namespace {

// These two lines enclose the plan. The end line is written last, so a journal cut short lacks it
// and is rejected. Both are compared byte for byte: a changed text makes journals already on disk
// unreadable.
const QByteArray journalHeader = QByteArrayLiteral("Lumivo ripristino 1\n");
const QByteArray journalEnd = QByteArrayLiteral("fine\n");

QString withSeparator(QString path)
{
    path = QDir::fromNativeSeparators(path);
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

std::filesystem::path fsPath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// Renames and removals are changes to the folder, not to the files, so the folder itself needs the
// fsync to make them last through a power cut.
bool syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

struct Plan {
    QStringList moveIn; // names staged, to be renamed into place
    QStringList remove; // catalogue names the backup does not hold
};

// One name to a line, the sign first: moving in "A" and removing "B" gives "+ A" and "- B" between
// the header and the end line. decodePlan() takes the name from the third character on.
QByteArray encodePlan(const Plan& plan)
{
    QByteArray bytes = journalHeader;
    for (const QString& n : plan.moveIn)
        bytes += "+ " + n.toUtf8() + '\n';
    for (const QString& n : plan.remove)
        bytes += "- " + n.toUtf8() + '\n';
    return bytes + journalEnd;
}

// A plan read back; only names a backup may hold are accepted, so a damaged or
// foreign journal can move or remove nothing outside the catalogue.
bool decodePlan(const QByteArray& bytes, Plan& plan)
{
    if (!bytes.startsWith(journalHeader) || !bytes.endsWith(journalEnd))
        return false;
    const QList<QByteArray> lines =
        bytes.mid(journalHeader.size(), bytes.size() - journalHeader.size() - journalEnd.size()).split('\n');
    for (const QByteArray& line : lines) {
        // The last entry ends in a newline, so split() yields an empty piece after it; an empty
        // plan yields just that piece.
        if (line.isEmpty())
            continue;
        const QString name = QString::fromUtf8(line.mid(2));
        // A line needs a sign, a space and at least one character of name. One bad line rejects
        // the plan as a whole, and whatever was already added to it must then not be used.
        if (line.size() < 3 || line.at(1) != ' ' || !isCatalogueName(name))
            return false;
        if (line.at(0) == '+')
            plan.moveIn << name;
        else if (line.at(0) == '-')
            plan.remove << name;
        else
            return false;
    }
    return true;
}

// Carries out a written plan. Each step can be taken again: a name already
// moved is no longer staged, a name already removed is gone.
bool carryOut(const QString& folder, const Plan& plan)
{
    const QString staging = folder + stagingFolderName + QLatin1Char('/');
    bool ok = true;
    QSet<QString> touchedFolders;
    for (const QString& name : plan.moveIn) {
        const QString from = staging + name;
        const QString to = folder + name;
        const QFileInfo staged(from);
        // exists() follows a link and is false for one whose target is gone, so the link itself is
        // asked about too.
        if (!staged.exists() && !staged.isSymLink())
            continue; // moved already
        const QString parent = QFileInfo(to).absolutePath();
        if (!QDir().mkpath(parent)) {
            ok = false;
            continue;
        }
        std::error_code failed;
        // This rename replaces a file already at the target in one step, where QFile::rename()
        // would refuse. Within one file system no moment is left without the old or the new file.
        std::filesystem::rename(fsPath(from), fsPath(to), failed);
        if (failed) {
            // The other steps still go on. The false result keeps the journal, and a later call
            // takes up what remains.
            ok = false;
            continue;
        }
        touchedFolders.insert(parent);
    }
    for (const QString& name : plan.remove) {
        const QString path = folder + name;
        const QFileInfo info(path);
        if (!info.exists() && !info.isSymLink())
            continue;
        if (!QFile::remove(path))
            ok = false;
        touchedFolders.insert(info.absolutePath());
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

// Extracts every file of the manifest into the staging folder, each synced.
bool extract(zip_t* za, const QString& staging, const Manifest& manifest, const BackupProgress& progress, qint64& done,
             qint64 total, QString& failedName, bool& cancelled)
{
    std::vector<char> buffer(1 << 20);
    for (const ManifestEntry& e : manifest.files) {
        // Set before any work on the entry, so that each early return leaves the name of the file
        // concerned; it is cleared only when all are done.
        failedName = e.name;
        const QString path = staging + e.name;
        if (!QDir().mkpath(QFileInfo(path).absolutePath()))
            return false;
        zip_file_t* f = zip().zip_fopen(za, e.name.toUtf8().constData(), 0);
        if (!f)
            return false;
        QFile out(path);
        // NewOnly fails on a file that already exists, so the staging folder must start empty and
        // a name extracted twice stops the restore.
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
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
            done += n;
            // Asked after each chunk of up to 1 MiB, so a cancel also takes effect in the middle
            // of a large file.
            if (progress && !progress(done, total)) {
                cancelled = true;
                ok = false;
                break;
            }
        }
        zip().zip_fclose(f);
        // flush() hands Qt's buffer to the system and fsync() then puts it on disk; the other way
        // round, the last bytes could be missed.
        ok = ok && out.flush() && ::fsync(out.handle()) == 0;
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

struct ZipCloser {
    void operator()(zip_t* z) const
    {
        // zip_discard() closes the archive without writing anything back to it.
        if (z)
            zip().zip_discard(z);
    }
};

RestoreResult result(RestoreStatus status, const QString& name = {})
{
    RestoreResult r;
    r.status = status;
    r.name = name;
    return r;
}

} // namespace

// Sorts the files by name alone, the folder prefixes first. Card counts come from a whole
// division: 1050 bytes at a record size of 500 count as 2 cards. A collection's name is what
// stands before the shared ending, and a file named by the ending alone is not counted as a
// collection.
BackupSummary summarise(const Manifest& manifest)
{
    BackupSummary s;
    s.date = manifest.date;
    const ArchiveIdentity& dvd = archiveIdentity(ArchiveKind::Dvd);
    const ArchiveIdentity& actors = archiveIdentity(ArchiveKind::Actors);
    const ArchiveIdentity& directors = archiveIdentity(ArchiveKind::Directors);
    for (const ManifestEntry& e : manifest.files) {
        s.bytes += e.size;
        if (e.name.startsWith(dvd.photoFolder + QLatin1Char('/'))
            || e.name.startsWith(actors.photoFolder + QLatin1Char('/'))
            || e.name.startsWith(directors.photoFolder + QLatin1Char('/')))
            ++s.photos;
        else if (e.name.startsWith(attachmentFolderName + QLatin1Char('/')))
            ++s.attachments;
        else if (e.name == actors.fileName)
            s.actors = e.size / actors.layout->recordSize();
        else if (e.name == directors.fileName)
            s.directors = e.size / directors.layout->recordSize();
        else if (e.name.size() > dvd.fileName.size() && e.name.endsWith(dvd.fileName))
            s.collections.insert(e.name.chopped(dvd.fileName.size()), e.size / dvd.layout->recordSize());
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

RestoreResult restoreBackup(const QString& folderIn, const QString& zipPath, const BackupProgress& progress)
{
    const QString folder = withSeparator(folderIn);
    const VerifyResult verified = verifyBackup(zipPath);
    if (!verified.ok()) {
        RestoreResult r = result(RestoreStatus::Refused, verified.name);
        r.refusal = verified.error;
        return r;
    }
    const QStorageInfo volume(folder);
    // When the volume cannot be told, the check is skipped and a full disk shows up as a failed
    // write later.
    if (volume.isValid() && volume.bytesAvailable() < spaceNeeded(folder, verified.manifest))
        return result(RestoreStatus::NoSpace);

    // The catalogue as it is now, kept beside the folder's other files.
    const qint64 total = summarise(verified.manifest).bytes;
    const QString copy = folder + automaticCopyName(QDateTime::currentDateTime());
    // The copy fills the first half of the progress and the extraction the second, from done =
    // total on. With total 200, 25 of 50 bytes copied are reported as 100 of 400. An empty
    // catalogue has all = 0 and reports 0 instead of dividing by it.
    const BackupResult saved = writeBackup(folder, copy, [&progress, total](qint64 done, qint64 all) {
        return !progress || progress(all ? done * total / all : 0, 2 * total);
    });
    if (saved.status == BackupStatus::Cancelled)
        return result(RestoreStatus::Cancelled);
    if (!saved.ok())
        return result(RestoreStatus::CopyFailed, saved.name);
    // Only once the new copy is written, so a failed copy costs none of the older ones.
    pruneAutomaticCopies(folder);

    const QString staging = folder + stagingFolderName + QLatin1Char('/');
    // Leftovers of an earlier attempt have to go first, since extract() refuses files that exist.
    if (!removeStaging(folder) || !QDir().mkpath(staging))
        return result(RestoreStatus::Failed, stagingFolderName);
    int code = 0;
    std::unique_ptr<zip_t, ZipCloser> za(zip().zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, &code));
    if (!za) {
        removeStaging(folder);
        return result(RestoreStatus::Failed, zipPath);
    }
    qint64 done = total;
    QString failedName;
    bool cancelled = false;
    const bool extracted =
        extract(za.get(), staging, verified.manifest, progress, done, 2 * total, failedName, cancelled);
    za.reset();
    if (!extracted || !syncFolder(staging)) {
        removeStaging(folder);
        // No catalogue file has been replaced or removed yet. The automatic copy stays on disk and
        // its path is returned.
        RestoreResult r = result(cancelled ? RestoreStatus::Cancelled : RestoreStatus::Failed, failedName);
        r.automaticCopy = copy;
        return r;
    }

    // If the backup holds A and B and the folder B and C, then A and B are moved in, B over the
    // old one, and C is removed.
    Plan plan;
    QSet<QString> incoming;
    for (const ManifestEntry& e : verified.manifest.files) {
        plan.moveIn << e.name;
        incoming.insert(e.name);
    }
    for (const QString& name : catalogueNamesIn(folder)) {
        if (!incoming.contains(name))
            plan.remove << name;
    }
    // From the moment the journal is in place the restore will be finished,
    // now or at the next start.
    WholeFile journal(folder + restoreJournalName);
    // The order matters: the plan is committed whole, then the folder is synced so that the
    // journal's name is on disk before the first move.
    if (!journal.open(QIODevice::WriteOnly) || journal.write(encodePlan(plan)) < 0 || !journal.commit()
        || !syncFolder(folder)) {
        journal.cancelWriting();
        removeStaging(folder);
        RestoreResult r = result(RestoreStatus::Failed, restoreJournalName);
        r.automaticCopy = copy;
        return r;
    }
    RestoreResult r = result(finishPendingRestore(folder) ? RestoreStatus::Done : RestoreStatus::Unfinished);
    r.automaticCopy = copy;
    return r;
}

bool finishPendingRestore(const QString& folderIn)
{
    const QString folder = withSeparator(folderIn);
    QFile journal(folder + restoreJournalName);
    if (!journal.exists()) {
        // A staging folder without a plan: the restore stopped before it changed anything.
        removeStaging(folder);
        // True even if the leftover could not be cleared, because no restore is pending.
        return true;
    }
    Plan plan;
    if (!journal.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = journal.readAll();
    const bool readOk = journal.error() == QFile::NoError;
    journal.close();
    if (!readOk)
        return false;
    if (!decodePlan(bytes, plan)) {
        // Not a plan this program wrote whole: nothing is carried out.
        return false;
    }
    // The journal and the staging folder are both kept, and the next call skips the steps already
    // done.
    if (!carryOut(folder, plan))
        return false;
    // Staging goes only after every step has succeeded, as it holds the files still to be moved. A
    // stop before the journal is removed does no harm: the next call finds nothing staged, skips
    // the moves and ends here again.
    removeStaging(folder);
    if (!QFile::remove(journal.fileName()))
        return false;
    syncFolder(folder);
    return true;
}

} // namespace storage
