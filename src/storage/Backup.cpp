/*
 * Packs the catalogue files of a folder into one zip with a manifest, and checks such a zip
 * against its manifest. writeBackup only queues the files as sources; closing the archive is what
 * reads, hashes and writes them, with the manifest built last from those counts and hashes. The
 * result is then passed through verifyBackup and committed only if that succeeds. One ZipProgress
 * is shared by the writing and the read-back, so both advance a single total and raise the same
 * cancelled flag.
 */
#include "storage/Backup.h"
#include "storage/Paths.h"

#include "storage/CatalogueFiles.h"
#include "storage/ZipLibrary.h"
#include "storage/ZipSource.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <memory>
#include <vector>

namespace storage {
namespace {

constexpr int deflateLevel = 6;
// Bounds the buffer that readManifest allocates from the size stated in the zip: 67108864 bytes at
// most.
constexpr qint64 manifestLimit = 64 * 1024 * 1024;

// The keys here must match those readManifest looks up. Sizes go through double, which holds whole
// numbers exactly up to 2^53, the same limit readManifest applies. A 32-byte hash becomes 64 hex
// digits.
QByteArray manifestBytes(const QList<ManifestEntry>& entries, const QDateTime& date)
{
    QJsonArray files;
    for (const ManifestEntry& e : entries)
        files.append(QJsonObject {{QStringLiteral("percorso"), e.name},
                                  {QStringLiteral("dimensione"), double(e.size)},
                                  {QStringLiteral("sha256"), QString::fromLatin1(e.sha256.toHex())}});
    const QJsonObject root {{QStringLiteral("programma"), QStringLiteral("Lumivo")},
                            {QStringLiteral("versione"), programVersion()},
                            {QStringLiteral("data"), date.toString(Qt::ISODate)},
                            {QStringLiteral("file"), files}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

BackupResult failed(BackupError error, const QString& name = {})
{
    BackupResult r;
    r.status = BackupStatus::Failed;
    r.error = error;
    r.name = name;
    return r;
}

// Returns false at the first thing that does not fit. By then manifest may already be partly
// filled, so the caller must drop it on false.
bool readManifest(zip_t* za, Manifest& manifest)
{
    const zip_int64_t index = zip().zip_name_locate(za, manifestName.toUtf8().constData(), 0);
    zip_stat_t st;
    // st.valid tells which fields libzip filled in; without the size flag st.size means nothing
    // and could not size the buffer below.
    if (index < 0 || zip().zip_stat_index(za, zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)
        || st.size > zip_uint64_t(manifestLimit))
        return false;
    zip_file_t* f = zip().zip_fopen_index(za, zip_uint64_t(index), 0);
    if (!f)
        return false;
    QByteArray bytes(qsizetype(st.size), Qt::Uninitialized);
    const zip_int64_t n = zip().zip_fread(f, bytes.data(), st.size);
    zip().zip_fclose(f);
    // A read error (-1) and a short read are both refused here, so the parser only sees a manifest
    // read in full.
    if (n != zip_int64_t(st.size))
        return false;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    const QJsonObject root = doc.object();
    if (root.value(QStringLiteral("programma")).toString() != QLatin1String("Lumivo")
        || !root.value(QStringLiteral("file")).isArray())
        return false;
    manifest.version = root.value(QStringLiteral("versione")).toString();
    // A date that does not parse gives an invalid QDateTime and is not a reason to refuse the
    // manifest.
    manifest.date = QDateTime::fromString(root.value(QStringLiteral("data")).toString(), Qt::ISODate);
    for (const QJsonValue& v : root.value(QStringLiteral("file")).toArray()) {
        const QJsonObject o = v.toObject();
        ManifestEntry e;
        e.name = o.value(QStringLiteral("percorso")).toString();
        // An absent or non-numeric size becomes -1, which the range test below turns away.
        const double size = o.value(QStringLiteral("dimensione")).toDouble(-1);
        e.sha256 = QByteArray::fromHex(o.value(QStringLiteral("sha256")).toString().toLatin1());
        // The range first: a number past what a size can be (1e300, or not a
        // number at all) may not even be converted.
        constexpr double largestSize = 9007199254740992.0; // 2^53: every whole number up to it is exact
        // Written as a negated range so that NaN, for which every comparison is false, is refused
        // too. A size of 12.5 passes the range but differs from its floor, 12, and is refused.
        if (e.name.isEmpty() || !(size >= 0 && size <= largestSize) || size != std::floor(size)
            || e.sha256.size() != 32)
            return false;
        e.size = qint64(size);
        manifest.files.append(e);
    }
    return true;
}

VerifyResult refused(VerifyError error, const QString& name = {})
{
    VerifyResult r;
    r.error = error;
    r.name = name;
    return r;
}

} // namespace

QString programVersion() { return QStringLiteral(LUMIVO_VERSION); }

// Goes by the last suffix alone, in any letter case: "Foto.JPG" and "a.tar.gz" give true through
// "jpg" and "gz", a name without a suffix gives false. The content is not looked at.
bool isStoredAsIs(const QString& name)
{
    static const QStringList compressed {
        QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("png"),  QStringLiteral("gif"),
        QStringLiteral("webp"), QStringLiteral("heic"), QStringLiteral("pdf"),  QStringLiteral("zip"),
        QStringLiteral("7z"),   QStringLiteral("rar"),  QStringLiteral("gz"),   QStringLiteral("bz2"),
        QStringLiteral("xz"),   QStringLiteral("zst"),  QStringLiteral("mp4"),  QStringLiteral("m4v"),
        QStringLiteral("mkv"),  QStringLiteral("avi"),  QStringLiteral("mov"),  QStringLiteral("wmv"),
        QStringLiteral("mpg"),  QStringLiteral("mpeg"), QStringLiteral("webm"), QStringLiteral("mp3"),
        QStringLiteral("m4a"),  QStringLiteral("ogg"),  QStringLiteral("flac"), QStringLiteral("docx"),
        QStringLiteral("xlsx"), QStringLiteral("pptx"), QStringLiteral("odt"),  QStringLiteral("ods"),
        QStringLiteral("odp"),  QStringLiteral("epub"),
    };
    return compressed.contains(QFileInfo(name).suffix().toLower());
}

BackupResult writeBackup(const QString& folder, const QString& target, const BackupProgress& progress)
{
    if (!zipLibrary())
        return failed(BackupError::NoLibrary, zipLibraryName());
    CatalogueListing listing = listCatalogue(folder);
    // A file that is there but cannot be read (no permission, locked by
    // another program) is named in the result, not taken for a failed copy.
    for (qsizetype i = 0; i < listing.files.size();) {
        QFile probe(listing.files.at(i).path);
        if (probe.open(QIODevice::ReadOnly)) {
            // The index moves on only past a file that is kept: removeAt below shifts the next
            // file into place i, and advancing there too would skip it.
            ++i;
            continue;
        }
        // Must come before removeAt, after which index i is another file or past the end.
        listing.leftOut.append({listing.files.at(i).name, LeftOutFile::Reason::CannotOpen});
        listing.files.removeAt(i);
    }
    ZipProgress run;
    run.progress = progress;
    run.total = 2 * listing.totalSize(); // written, then read back
    const QDateTime date = QDateTime::currentDateTime();

    // Every state libzip calls back is declared before the archive, so that it
    // outlives the archive however the archive ends (closed, or discarded).
    ZipTarget sink(target);
    // Held by pointer because libzip keeps the address of each source: when the vector moves its
    // elements, the objects themselves stay where they are.
    std::vector<std::unique_ptr<ZipFileSource>> sources;
    ZipBytesSource manifest;
    zip_error_t error;
    zip().zip_error_init(&error);
    zip_source_t* sinkSource = zipSource(sink, &error);
    if (!sinkSource)
        return failed(BackupError::CannotCreate, target);
    ZipHandle za(zip().zip_open_from_source(sinkSource, ZIP_CREATE | ZIP_TRUNCATE, &error));
    if (!za) {
        // libzip takes over a source only when the call succeeds, so after a failure it has to be
        // freed here. The same holds for both zip_file_add calls below.
        zip().zip_source_free(sinkSource);
        return failed(BackupError::CannotCreate, target);
    }

    sources.reserve(size_t(listing.files.size()));
    for (const CatalogueFile& f : std::as_const(listing.files)) {
        auto s = std::make_unique<ZipFileSource>();
        s->progress = &run;
        s->path = f.path;
        s->mtime = time_t(QFileInfo(f.path).lastModified().toSecsSinceEpoch());
        zip_source_t* src = zipSource(*s, &error);
        if (!src)
            return failed(BackupError::CannotWrite, target);
        // This only registers the entry. The file's content is not read until zip_close.
        const zip_int64_t index = zip().zip_file_add(za.get(), f.name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip().zip_source_free(src);
            return failed(BackupError::CannotWrite, target);
        }
        zip().zip_set_file_compression(za.get(), zip_uint64_t(index),
                                       isStoredAsIs(f.name) ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                       isStoredAsIs(f.name) ? 0 : deflateLevel);
        sources.push_back(std::move(s));
    }
    // Each file as its source stored it.
    const auto entries = [&listing, &sources] {
        // sources[i] belongs to listing.files[i], since the loop above adds one source per file in
        // order or returns. The list must therefore not be changed after that loop. The sizes and
        // hashes are complete only once zip_close has read the files.
        QList<ManifestEntry> stored;
        for (size_t i = 0; i < sources.size(); ++i)
            stored.append({listing.files.at(qsizetype(i)).name, sources[i]->read, sources[i]->sha256});
        return stored;
    };
    // The manifest is the last entry: libzip comes to it after every file has
    // been read and hashed.
    manifest.make = [&entries, &date] { return manifestBytes(entries(), date); };
    manifest.mtime = time_t(date.toSecsSinceEpoch());
    zip_source_t* manifestSource = zipSource(manifest, &error);
    if (!manifestSource)
        return failed(BackupError::CannotWrite, target);
    const zip_int64_t manifestIndex =
        zip().zip_file_add(za.get(), manifestName.toUtf8().constData(), manifestSource, ZIP_FL_ENC_UTF_8);
    if (manifestIndex < 0) {
        zip().zip_source_free(manifestSource);
        return failed(BackupError::CannotWrite, target);
    }
    zip().zip_set_file_compression(za.get(), zip_uint64_t(manifestIndex), ZIP_CM_DEFLATE, deflateLevel);

    // All the reading, compressing and writing happens inside this call. On failure the archive
    // stays open and za still owns it, to be discarded on return.
    if (zip().zip_close(za.get()) != 0) {
        // Which file could not be read, when that was the failure.
        QString unreadable;
        for (size_t i = 0; i < sources.size(); ++i) {
            const int code = zip().zip_error_code_zip(&sources[i]->error);
            // A cancelled source is not a read failure and is passed over. If several sources hold
            // an error, the last one is named.
            if (code != ZIP_ER_OK && code != ZIP_ER_CANCELLED)
                unreadable = listing.files.at(qsizetype(i)).name;
        }
        sink.file.cancelWriting();
        // Tested before the other outcomes because stopping through the progress callback also
        // makes zip_close fail.
        if (run.cancelled) {
            BackupResult r;
            r.status = BackupStatus::Cancelled;
            return r;
        }
        if (!sink.opened)
            return failed(BackupError::CannotCreate, target);
        return unreadable.isEmpty() ? failed(BackupError::CannotWrite, target)
                                    : failed(BackupError::CannotRead, unreadable);
    }
    (void)za.release(); // zip_close has freed it

    // Read back what was written before it takes the target's place.
    const VerifyResult check = verifyBackup(sink.file.fileName(), [&run](qint64 done, qint64) {
        // The read-back fills the second half of the bar: with a run.total of 200 it reports from
        // 100 on. The callback's own total is ignored, as run.total already covers both halves.
        if (run.progress && !run.progress(run.total / 2 + done, run.total))
            run.cancelled = true;
        return !run.cancelled;
    });
    if (!check.ok()) {
        sink.file.cancelWriting();
        // verifyBackup reports a stop by the callback as Unreadable, so only this flag tells a
        // cancel from a zip that failed its check.
        if (run.cancelled) {
            BackupResult r;
            r.status = BackupStatus::Cancelled;
            return r;
        }
        return failed(BackupError::NotVerified, check.name);
    }
    // Up to here the target has not been touched; this is the one step that puts the new zip in
    // its place.
    if (!sink.file.commit())
        return failed(BackupError::CannotWrite, target);

    BackupResult r;
    r.status = BackupStatus::Done;
    r.leftOut = listing.leftOut;
    r.files = int(sources.size());
    // Counts the bytes the sources read, the same figures the manifest holds, and not the sizes
    // found when the folder was listed.
    for (const auto& s : sources)
        r.bytes += s->read;
    return r;
}

// Works from cheap to costly: names, manifest, the match between the two, then the content of each
// file. The first failure ends it, and a refusal carries no manifest. When progress returns false
// the result is Unreadable, so a caller that cancels must remember that it did.
VerifyResult verifyBackup(const QString& zipPath, const BackupProgress& progress)
{
    if (!zipLibrary())
        return refused(VerifyError::NoLibrary, zipLibraryName());
    int code = 0;
    // ZIP_CHECKCONS makes libzip compare the zip's own headers with each other and refuse to open
    // it if they disagree.
    ZipHandle za(zip().zip_open(libraryPath(zipPath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
    if (!za)
        return refused(VerifyError::CannotOpen);

    // Names first: one foreign name refuses the whole zip before anything is read.
    const zip_int64_t count = zip().zip_get_num_entries(za.get(), 0);
    QHash<QString, zip_uint64_t> indexOf;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip().zip_get_name(za.get(), zip_uint64_t(i), 0);
        const QString name = raw ? QString::fromUtf8(raw) : QString();
        if (name != manifestName && !isCatalogueName(name))
            return refused(VerifyError::ForeignName, name);
        // With two entries of one name the table could keep only one index, and the other entry
        // would never be checked.
        if (indexOf.contains(name))
            return refused(VerifyError::ForeignName, name);
        indexOf.insert(name, zip_uint64_t(i));
    }
    VerifyResult result;
    if (!readManifest(za.get(), result.manifest))
        return refused(VerifyError::NoManifest);

    qint64 total = 0;
    QHash<QString, int> listed;
    for (const ManifestEntry& e : std::as_const(result.manifest.files)) {
        // The manifest cannot list itself, as it would have to contain its own hash. A name listed
        // twice is refused as well, so each listed file is read once and counted once in total.
        if (!isCatalogueName(e.name) || e.name == manifestName || listed.contains(e.name))
            return refused(VerifyError::ForeignName, e.name);
        listed.insert(e.name, 1);
        total += e.size;
    }
    // Every entry of the zip is in the manifest, and the other way round.
    for (auto it = indexOf.cbegin(); it != indexOf.cend(); ++it) {
        // This covers entries the manifest does not list. The opposite case, a listed file without
        // an entry, is found in the loop below as Missing.
        if (it.key() != manifestName && !listed.contains(it.key()))
            return refused(VerifyError::ForeignName, it.key());
    }

    qint64 done = 0;
    // One buffer of 1 MiB serves every entry, so memory use does not grow with the size of the
    // files.
    std::vector<char> buffer(1 << 20);
    for (const ManifestEntry& e : std::as_const(result.manifest.files)) {
        const auto at = indexOf.constFind(e.name);
        if (at == indexOf.cend())
            return refused(VerifyError::Missing, e.name);
        zip_stat_t st;
        if (zip().zip_stat_index(za.get(), at.value(), 0, &st) != 0)
            return refused(VerifyError::Unreadable, e.name);
        // Turns away a wrong size before anything is decompressed. The stated size may be absent,
        // so the bytes actually read are compared again after the loop.
        if ((st.valid & ZIP_STAT_SIZE) && st.size != zip_uint64_t(e.size))
            return refused(VerifyError::WrongSize, e.name);
        zip_file_t* f = zip().zip_fopen_index(za.get(), at.value(), 0);
        if (!f)
            return refused(VerifyError::Unreadable, e.name);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        qint64 read = 0;
        for (;;) {
            const zip_int64_t n = zip().zip_fread(f, buffer.data(), buffer.size());
            // libzip also reports a checksum mismatch this way, when it reaches the end of the
            // entry.
            if (n < 0) {
                zip().zip_fclose(f);
                return refused(VerifyError::Unreadable, e.name);
            }
            if (n == 0)
                break;
            hash.addData(QByteArrayView(buffer.data(), n));
            read += n;
            done += n;
            // Called after each block read, so an empty file makes no call. The entry is a raw
            // handle and must be closed on every way out of this loop.
            if (progress && !progress(done, total)) {
                zip().zip_fclose(f);
                return refused(VerifyError::Unreadable, e.name);
            }
        }
        zip().zip_fclose(f);
        if (read != e.size)
            return refused(VerifyError::WrongSize, e.name);
        if (hash.result() != e.sha256)
            return refused(VerifyError::WrongHash, e.name);
    }
    // The error of a new VerifyResult starts as CannotOpen, so success has to be set explicitly.
    result.error = VerifyError::None;
    return result;
}

} // namespace storage
