#include "storage/Backup.h"

#include "storage/CatalogueFiles.h"
#include "storage/WholeFile.h"
#include "storage/ZipLibrary.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace storage {
namespace {

constexpr int deflateLevel = 6;
constexpr qint64 manifestLimit = 64 * 1024 * 1024;

// What one backup run shares with libzip's callbacks.
struct Job {
    BackupProgress progress;
    qint64 done = 0;
    qint64 total = 0;
    bool cancelled = false;
    QList<ManifestEntry> entries; // filled as each file is read into the zip
    QDateTime date;

    bool report(qint64 more)
    {
        done += more;
        if (progress && !cancelled && !progress(done, total))
            cancelled = true;
        return !cancelled;
    }
};

zip_int64_t fail(zip_error_t* error, int zipCode, int systemCode = 0)
{
    zip().zip_error_set(error, zipCode, systemCode);
    return -1;
}

// One catalogue file read into the zip: it is hashed on the way, so the
// manifest describes exactly the bytes that were stored.
struct FileSource {
    Job* job = nullptr;
    int index = 0; // in job->entries
    QString path;
    time_t mtime = 0;
    QFile file;
    QCryptographicHash hash {QCryptographicHash::Sha256};
    qint64 read = 0;
    zip_error_t error;
};

// The commands both of our sources answer alike: their error, freeing (the
// state is ours), what they support, and a refusal of anything else.
zip_int64_t otherCommand(zip_error_t* error, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    switch (command) {
    case ZIP_SOURCE_ERROR:
        return zip().zip_error_to_data(error, data, length);
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip().zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                    ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        return fail(error, ZIP_ER_OPNOTSUPP);
    }
}

zip_int64_t fileCallback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto* s = static_cast<FileSource*>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        s->file.setFileName(s->path);
        if (!s->file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            return fail(&s->error, ZIP_ER_OPEN, errno);
        s->hash.reset();
        s->read = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        if (s->job->cancelled)
            return fail(&s->error, ZIP_ER_CANCELLED);
        const qint64 n = s->file.read(static_cast<char*>(data), qint64(length));
        if (n < 0)
            return fail(&s->error, ZIP_ER_READ, errno ? errno : EIO);
        s->hash.addData(QByteArrayView(static_cast<const char*>(data), n));
        s->read += n;
        if (!s->job->report(n))
            return fail(&s->error, ZIP_ER_CANCELLED);
        return n;
    }
    case ZIP_SOURCE_CLOSE: {
        s->file.close();
        ManifestEntry& entry = s->job->entries[s->index];
        entry.size = s->read;
        entry.sha256 = s->hash.result();
        return 0;
    }
    case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip().zip_stat_init(st);
        st->mtime = s->mtime;
        st->valid = ZIP_STAT_MTIME;
        return sizeof(zip_stat_t);
    }
    default:
        return otherCommand(&s->error, data, length, command);
    }
}

QByteArray manifestBytes(const Job& job)
{
    QJsonArray files;
    for (const ManifestEntry& e : job.entries)
        files.append(QJsonObject {{QStringLiteral("percorso"), e.name},
                                  {QStringLiteral("dimensione"), double(e.size)},
                                  {QStringLiteral("sha256"), QString::fromLatin1(e.sha256.toHex())}});
    const QJsonObject root {{QStringLiteral("programma"), QStringLiteral("Lumivo")},
                            {QStringLiteral("versione"), programVersion()},
                            {QStringLiteral("data"), job.date.toString(Qt::ISODate)},
                            {QStringLiteral("file"), files}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// The manifest, made when libzip comes to it: it is the last entry, written
// after every file has been read and hashed.
struct ManifestSource {
    Job* job = nullptr;
    QByteArray bytes;
    qint64 at = 0;
    zip_error_t error;
};

zip_int64_t manifestCallback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto* s = static_cast<ManifestSource*>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        s->bytes = manifestBytes(*s->job);
        s->at = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        const qint64 n = std::min<qint64>(qint64(length), s->bytes.size() - s->at);
        std::memcpy(data, s->bytes.constData() + s->at, size_t(n));
        s->at += n;
        return n;
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip().zip_stat_init(st);
        st->mtime = time_t(s->job->date.toSecsSinceEpoch());
        st->valid = ZIP_STAT_MTIME;
        return sizeof(zip_stat_t);
    }
    default:
        return otherCommand(&s->error, data, length, command);
    }
}

// The zip being written: a WholeFile, so that it carries the program's marker
// until it has been checked and renamed over the target.
struct TargetSink {
    // The target is the one the user chose: a link there is kept and followed.
    explicit TargetSink(const QString& target) : file(target, WholeFile::Links::Follow) {}
    WholeFile file;
    bool opened = false;
    zip_error_t error;
};

zip_int64_t targetCallback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto* s = static_cast<TargetSink*>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_READ:
        return 0;
    case ZIP_SOURCE_STAT:
        // Always a new archive: whatever lies at the target is replaced whole.
        return fail(&s->error, ZIP_ER_READ, ENOENT);
    case ZIP_SOURCE_SEEK:
    case ZIP_SOURCE_TELL:
        return 0;
    case ZIP_SOURCE_BEGIN_WRITE:
        if (!s->file.open(QIODevice::WriteOnly))
            return fail(&s->error, ZIP_ER_TMPOPEN, errno ? errno : EACCES);
        s->opened = true;
        return 0;
    case ZIP_SOURCE_WRITE: {
        const qint64 n = s->file.write(static_cast<const char*>(data), qint64(length));
        if (n != qint64(length))
            return fail(&s->error, ZIP_ER_WRITE, errno ? errno : EIO);
        return n;
    }
    case ZIP_SOURCE_SEEK_WRITE: {
        const zip_int64_t offset = zip().zip_source_seek_compute_offset(
            zip_uint64_t(s->file.pos()), zip_uint64_t(s->file.size()), data, length, &s->error);
        if (offset < 0)
            return -1;
        if (!s->file.seek(offset))
            return fail(&s->error, ZIP_ER_SEEK, errno ? errno : EIO);
        return 0;
    }
    case ZIP_SOURCE_TELL_WRITE:
        return s->file.pos();
    case ZIP_SOURCE_COMMIT_WRITE:
        // Kept under its temporary name: the rename comes after the check.
        if (!s->file.flush())
            return fail(&s->error, ZIP_ER_WRITE, errno ? errno : EIO);
        return 0;
    case ZIP_SOURCE_ROLLBACK_WRITE:
        s->file.cancelWriting();
        return 0;
    case ZIP_SOURCE_REMOVE:
        return 0;
    case ZIP_SOURCE_ERROR:
        return zip().zip_error_to_data(&s->error, data, length);
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return ZIP_SOURCE_SUPPORTS_WRITABLE;
    default:
        return fail(&s->error, ZIP_ER_OPNOTSUPP);
    }
}

BackupResult failed(BackupError error, const QString& name = {})
{
    BackupResult r;
    r.status = BackupStatus::Failed;
    r.error = error;
    r.name = name;
    return r;
}

bool readManifest(zip_t* za, Manifest& manifest)
{
    const zip_int64_t index = zip().zip_name_locate(za, manifestName.toUtf8().constData(), 0);
    zip_stat_t st;
    if (index < 0 || zip().zip_stat_index(za, zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)
        || st.size > zip_uint64_t(manifestLimit))
        return false;
    zip_file_t* f = zip().zip_fopen_index(za, zip_uint64_t(index), 0);
    if (!f)
        return false;
    QByteArray bytes(qsizetype(st.size), Qt::Uninitialized);
    const zip_int64_t n = zip().zip_fread(f, bytes.data(), st.size);
    zip().zip_fclose(f);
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
    manifest.date = QDateTime::fromString(root.value(QStringLiteral("data")).toString(), Qt::ISODate);
    for (const QJsonValue& v : root.value(QStringLiteral("file")).toArray()) {
        const QJsonObject o = v.toObject();
        ManifestEntry e;
        e.name = o.value(QStringLiteral("percorso")).toString();
        const double size = o.value(QStringLiteral("dimensione")).toDouble(-1);
        e.sha256 = QByteArray::fromHex(o.value(QStringLiteral("sha256")).toString().toLatin1());
        // The range first: a number past what a size can be (1e300, or not a
        // number at all) may not even be converted.
        constexpr double largestSize = 9007199254740992.0; // 2^53: every whole number up to it is exact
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
            ++i;
            continue;
        }
        listing.leftOut.append({listing.files.at(i).name, LeftOutFile::Reason::CannotOpen});
        listing.files.removeAt(i);
    }
    Job job;
    job.progress = progress;
    job.date = QDateTime::currentDateTime();
    job.total = 2 * listing.totalSize(); // written, then read back
    job.entries.resize(listing.files.size());

    TargetSink sink(target);
    zip_error_t error;
    zip().zip_error_init(&error);
    zip_source_t* sinkSource = zip().zip_source_function_create(targetCallback, &sink, &error);
    zip().zip_error_init(&sink.error);
    if (!sinkSource)
        return failed(BackupError::CannotCreate, target);
    ZipHandle za(zip().zip_open_from_source(sinkSource, ZIP_CREATE | ZIP_TRUNCATE, &error));
    if (!za) {
        zip().zip_source_free(sinkSource);
        return failed(BackupError::CannotCreate, target);
    }

    std::vector<std::unique_ptr<FileSource>> sources;
    sources.reserve(size_t(listing.files.size()));
    for (int i = 0; i < listing.files.size(); ++i) {
        const CatalogueFile& f = listing.files.at(i);
        job.entries[i].name = f.name;
        auto s = std::make_unique<FileSource>();
        s->job = &job;
        s->index = i;
        s->path = f.path;
        s->mtime = time_t(QFileInfo(f.path).lastModified().toSecsSinceEpoch());
        zip().zip_error_init(&s->error);
        zip_source_t* src = zip().zip_source_function_create(fileCallback, s.get(), &error);
        if (!src)
            return failed(BackupError::CannotWrite, target);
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
    ManifestSource manifest;
    manifest.job = &job;
    zip().zip_error_init(&manifest.error);
    zip_source_t* manifestSource = zip().zip_source_function_create(manifestCallback, &manifest, &error);
    if (!manifestSource)
        return failed(BackupError::CannotWrite, target);
    const zip_int64_t manifestIndex =
        zip().zip_file_add(za.get(), manifestName.toUtf8().constData(), manifestSource, ZIP_FL_ENC_UTF_8);
    if (manifestIndex < 0) {
        zip().zip_source_free(manifestSource);
        return failed(BackupError::CannotWrite, target);
    }
    zip().zip_set_file_compression(za.get(), zip_uint64_t(manifestIndex), ZIP_CM_DEFLATE, deflateLevel);

    if (zip().zip_close(za.get()) != 0) {
        // Which file could not be read, when that was the failure.
        QString unreadable;
        for (const auto& s : sources) {
            if (zip().zip_error_code_zip(&s->error) != ZIP_ER_OK
                && zip().zip_error_code_zip(&s->error) != ZIP_ER_CANCELLED)
                unreadable = job.entries[s->index].name;
        }
        sink.file.cancelWriting();
        if (job.cancelled) {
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
    const VerifyResult check = verifyBackup(sink.file.fileName(), [&job](qint64 done, qint64) {
        if (job.progress && !job.progress(job.total / 2 + done, job.total))
            job.cancelled = true;
        return !job.cancelled;
    });
    if (!check.ok()) {
        sink.file.cancelWriting();
        if (job.cancelled) {
            BackupResult r;
            r.status = BackupStatus::Cancelled;
            return r;
        }
        return failed(BackupError::NotVerified, check.name);
    }
    if (!sink.file.commit())
        return failed(BackupError::CannotWrite, target);

    BackupResult r;
    r.status = BackupStatus::Done;
    r.leftOut = listing.leftOut;
    r.files = int(job.entries.size());
    for (const ManifestEntry& e : job.entries)
        r.bytes += e.size;
    return r;
}

VerifyResult verifyBackup(const QString& zipPath, const BackupProgress& progress)
{
    if (!zipLibrary())
        return refused(VerifyError::NoLibrary, zipLibraryName());
    int code = 0;
    ZipHandle za(zip().zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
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
        if (!isCatalogueName(e.name) || e.name == manifestName || listed.contains(e.name))
            return refused(VerifyError::ForeignName, e.name);
        listed.insert(e.name, 1);
        total += e.size;
    }
    // Every entry of the zip is in the manifest, and the other way round.
    for (auto it = indexOf.cbegin(); it != indexOf.cend(); ++it) {
        if (it.key() != manifestName && !listed.contains(it.key()))
            return refused(VerifyError::ForeignName, it.key());
    }

    qint64 done = 0;
    std::vector<char> buffer(1 << 20);
    for (const ManifestEntry& e : std::as_const(result.manifest.files)) {
        const auto at = indexOf.constFind(e.name);
        if (at == indexOf.cend())
            return refused(VerifyError::Missing, e.name);
        zip_stat_t st;
        if (zip().zip_stat_index(za.get(), at.value(), 0, &st) != 0)
            return refused(VerifyError::Unreadable, e.name);
        if ((st.valid & ZIP_STAT_SIZE) && st.size != zip_uint64_t(e.size))
            return refused(VerifyError::WrongSize, e.name);
        zip_file_t* f = zip().zip_fopen_index(za.get(), at.value(), 0);
        if (!f)
            return refused(VerifyError::Unreadable, e.name);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        qint64 read = 0;
        for (;;) {
            const zip_int64_t n = zip().zip_fread(f, buffer.data(), buffer.size());
            if (n < 0) {
                zip().zip_fclose(f);
                return refused(VerifyError::Unreadable, e.name);
            }
            if (n == 0)
                break;
            hash.addData(QByteArrayView(buffer.data(), n));
            read += n;
            done += n;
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
    result.error = VerifyError::None;
    return result;
}

} // namespace storage
