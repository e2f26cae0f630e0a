/*
 * Lets libzip pull a backup's content from our states and push the finished zip into a WholeFile.
 * libzip drives everything by sending commands to a callback, which gets its state back as a bare
 * pointer. Both reading callbacks handle opening, reading and closing themselves and pass the rest
 * to one shared function. A failure is recorded in the state's own error, which libzip fetches
 * with a separate command. Committing on libzip's side only flushes; the rename over the target is
 * left to the caller.
 */
#include "storage/ZipSource.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace storage {
namespace {

// Records the reason in the state and returns the -1 by which a callback reports failure, so that
// a case can end in one line.
zip_int64_t fail(zip_error_t* error, int zipCode, int systemCode = 0)
{
    zip().zip_error_set(error, zipCode, systemCode);
    return -1;
}

// The commands both of our reading sources answer alike: their time and their
// error, freeing (the state is ours), what they support, and a refusal of
// anything else.
zip_int64_t otherCommand(zip_error_t* error, time_t mtime, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    switch (command) {
    case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip().zip_stat_init(st);
        st->mtime = mtime;
        // Only the time is declared valid. The size is left unstated, as it is known only once the
        // source has been read.
        st->valid = ZIP_STAT_MTIME;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip().zip_error_to_data(error, data, length);
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        // The list ends with -1. Seeking is not offered, so libzip has to read these sources from
        // start to end.
        return zip().zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                    ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        return fail(error, ZIP_ER_OPNOTSUPP);
    }
}

// The progress pointer is used without a check, so it must be set before libzip first reads.
zip_int64_t fileCallback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto* s = static_cast<ZipFileSource*>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        s->file.setFileName(s->path);
        if (!s->file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            return fail(&s->error, ZIP_ER_OPEN, errno);
        // Hash and count start afresh at each open, so a source opened twice does not count its
        // first pass.
        s->hash.reset();
        s->read = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        // The flag is shared by the file sources: once one is cancelled, the next read of any
        // other stops before touching the disc.
        if (s->progress->cancelled)
            return fail(&s->error, ZIP_ER_CANCELLED);
        const qint64 n = s->file.read(static_cast<char*>(data), qint64(length));
        // EIO stands in when the failed read left no system code, so the error still carries a
        // cause.
        if (n < 0)
            return fail(&s->error, ZIP_ER_READ, errno ? errno : EIO);
        s->hash.addData(QByteArrayView(static_cast<const char*>(data), n));
        s->read += n;
        // The bytes are counted after the read, and a refusal here makes this read fail although
        // its data arrived.
        if (!s->progress->report(n))
            return fail(&s->error, ZIP_ER_CANCELLED);
        return n;
    }
    case ZIP_SOURCE_CLOSE:
        s->file.close();
        // The digest exists only from here on; until the close, sha256 does not describe this
        // pass.
        s->sha256 = s->hash.result();
        return 0;
    default:
        return otherCommand(&s->error, s->mtime, data, length, command);
    }
}

zip_int64_t bytesCallback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto* s = static_cast<ZipBytesSource*>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        // The content is made at open, not when the source is created, so it can include results
        // of sources closed earlier. Another open makes it again.
        s->bytes = s->make();
        s->at = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        // Never more than what is left: with 10 bytes, position 8 and a request for 4, this gives
        // 2, and the next read gives 0, which is the end.
        const qint64 n = std::min<qint64>(qint64(length), s->bytes.size() - s->at);
        std::memcpy(data, s->bytes.constData() + s->at, size_t(n));
        s->at += n;
        return n;
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    default:
        return otherCommand(&s->error, s->mtime, data, length, command);
    }
}

zip_int64_t targetCallback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto* s = static_cast<ZipTarget*>(state);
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
        // Opening creates the temporary file, not the target. WholeFile can refuse without a
        // system call having failed (the target is a folder, say), hence the substitute code.
        if (!s->file.open(QIODevice::WriteOnly))
            return fail(&s->error, ZIP_ER_TMPOPEN, errno ? errno : EACCES);
        s->opened = true;
        return 0;
    case ZIP_SOURCE_WRITE: {
        const qint64 n = s->file.write(static_cast<const char*>(data), qint64(length));
        // A short write counts as a failure, since the zip would have a hole in it.
        if (n != qint64(length))
            return fail(&s->error, ZIP_ER_WRITE, errno ? errno : EIO);
        return n;
    }
    case ZIP_SOURCE_SEEK_WRITE: {
        // Turns libzip's request into an absolute position: at 100, a move of -20 from the current
        // place gives 80. On failure it fills in the error itself, so -1 is returned without
        // fail().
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
        // Removes the temporary file; the target keeps its old content.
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

// The error is made ready first because the callback may write to it from its first command.
// libzip keeps the state's address, not a copy, so the state must not move while the source is in
// use. The error passed in is separate and tells why creation failed.
template <typename State> zip_source_t* create(zip_source_callback callback, State& state, zip_error_t* error)
{
    zip().zip_error_init(&state.error);
    return zip().zip_source_function_create(callback, &state, error);
}

} // namespace

bool ZipProgress::report(qint64 more)
{
    // With 40 of 100 done, 20 more calls progress(60, 100). Cancelling is final: later calls still
    // add to the count but no longer ask. Without a progress function nothing is cancelled here.
    done += more;
    if (progress && !cancelled && !progress(done, total))
        cancelled = true;
    return !cancelled;
}

zip_source_t* zipSource(ZipFileSource& state, zip_error_t* error) { return create(fileCallback, state, error); }

zip_source_t* zipSource(ZipBytesSource& state, zip_error_t* error) { return create(bytesCallback, state, error); }

zip_source_t* zipSource(ZipTarget& state, zip_error_t* error) { return create(targetCallback, state, error); }

} // namespace storage
