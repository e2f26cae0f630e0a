#include "storage/RecordFile.h"
#include "storage/PrivateFiles.h"

#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <limits>

namespace storage {

RecordFile::RecordFile(const QString& path, int recordSize) : file_(path), recordSize_(recordSize) {}

RecordFile::~RecordFile() { close(); }

bool RecordFile::open()
{
    if (file_.isOpen())
        return true;
    if (recordSize_ <= 0)
        return false;
    // Read and write, even to browse: a missing file is created empty, an existing
    // one is kept as it is. Unbuffered, so that each record reaches the system in
    // one write call.
    return file_.open(QIODevice::ReadWrite | QIODevice::Unbuffered, newFilePermissions());
}

RecordFile::ReadOpen RecordFile::openForReading()
{
    if (file_.isOpen())
        return ReadOpen::Opened;
    if (recordSize_ <= 0)
        return ReadOpen::Failed;
    if (file_.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return ReadOpen::Opened;
    // Told only after the open failed: a file that vanished in between is missing.
    // Missing means no file in a folder that is there; a path through a file or
    // a folder that is gone cannot be read at all.
    const QFileInfo info(file_.fileName());
    if (info.exists() || info.isSymLink() || !QFileInfo(info.absolutePath()).isDir())
        return ReadOpen::Failed;
    return ReadOpen::Missing;
}

void RecordFile::close()
{
    if (file_.isOpen())
        file_.close();
}

bool RecordFile::isOpen() const { return file_.isOpen(); }

qint64 RecordFile::count() const
{
    if (!file_.isOpen())
        return 0;
    const qint64 length = file_.size();
    return length > 0 ? length / recordSize_ : 0;
}

bool RecordFile::read(qint64 position, QByteArray& bytes)
{
    // A position past the last whole record ends in a short read.
    return readRun(position, 1, bytes) == 1;
}

qint64 RecordFile::readRun(qint64 first, qint64 maxCards, QByteArray& bytes)
{
    if (!file_.isOpen() || first < 1 || maxCards < 1)
        return -1;
    maxCards = std::min<qint64>(maxCards, (std::numeric_limits<int>::max() / 2) / recordSize_);
    bytes.resize(maxCards * recordSize_);
    const qint64 cards = readRunInto(first, maxCards, bytes.data());
    bytes.resize(std::max<qint64>(cards, 0) * recordSize_);
    return cards;
}

qint64 RecordFile::readRunInto(qint64 first, qint64 maxCards, char* out)
{
    if (!file_.isOpen() || first < 1 || maxCards < 1 || first > (std::numeric_limits<qint64>::max() / recordSize_)
        || maxCards > std::numeric_limits<qint64>::max() / recordSize_)
        return -1;
    if (!file_.seek((first - 1) * recordSize_))
        return -1;
    const qint64 wanted = maxCards * recordSize_;
    qint64 done = 0;
    while (done < wanted) {
        const qint64 got = file_.read(out + done, wanted - done);
        if (got < 0)
            return -1;
        if (got == 0)
            break; // end of file
        done += got;
    }
    return done / recordSize_; // an incomplete tail is not a card
}

bool RecordFile::overwrite(qint64 position, const QByteArray& bytes)
{
    return position >= 1 && writeAt(position, bytes);
}

qint64 RecordFile::append(const QByteArray& bytes)
{
    // At record Count, not at the end of the file: an incomplete tail is overwritten.
    const qint64 position = count() + 1;
    return writeAt(position, bytes) ? position : 0;
}

QString RecordFile::errorString() const { return writeError_.isEmpty() ? file_.errorString() : writeError_; }

bool RecordFile::writeAt(qint64 position, const QByteArray& bytes)
{
    writeError_.clear();
    if (!file_.isOpen() || bytes.size() != recordSize_)
        return false;
    const qint64 start = (position - 1) * recordSize_;
    const qint64 length = file_.size();
    // What the record's place holds now (an old record, an incomplete tail or
    // nothing), kept to undo a write that does not go through whole.
    QByteArray old;
    if (start < length) {
        if (!file_.seek(start))
            return false;
        const qint64 held = std::min<qint64>(recordSize_, length - start);
        old = file_.read(held);
        if (old.size() != held)
            return false;
    }
    if (!file_.seek(start))
        return false;
    const qint64 written = file_.write(bytes);
    if (written == bytes.size() && file_.flush())
        return true;
    // A short write sets no error on the file: the system's reason is the one
    // of the write that stopped it.
    const int reason = errno;
    writeError_ = file_.error() != QFileDevice::NoError ? file_.errorString() : qt_error_string(reason);
    // An undo that fails is told too: a fragment past the last whole record
    // is no card to any reader, but an overwrite may have left a mixed record.
    if (!undoWrite(start, length, old, written))
        writeError_ += QStringLiteral("; non è stato possibile riportare il file com'era: ") + file_.errorString();
    return false;
}

bool RecordFile::undoWrite(qint64 start, qint64 length, const QByteArray& old, qint64 written)
{
    // Only the bytes the disc took changed; without a count (a write that took
    // some, then failed) the whole place is put back.
    const qint64 changed = written < 0 ? qint64(old.size()) : std::min<qint64>(written, old.size());
    bool undone = true;
    if (changed > 0)
        undone = file_.seek(start) && file_.write(old.constData(), changed) == changed;
    if (file_.size() != length)
        undone = file_.resize(length) && undone;
    return file_.flush() && undone;
}

} // namespace storage
