#pragma once
// A file of fixed-size records: no header, record k at bytes k*S .. k*S+S-1.
// Each user action opens the file, does its work and closes it again.
#include <QFile>
#include <QString>

namespace storage {

class RecordFile {
public:
    RecordFile(const QString& path, int recordSize);
    ~RecordFile(); // closes

    // Opens for reading and writing; creates the file empty when it is missing.
    // An existing file is never emptied. False when it cannot be opened for writing.
    bool open();
    // Opens for reading only, for actions that never write (search, export, slide
    // show, lists): a read-only archive can still be read, and nothing is created.
    // A missing file (no file, in a folder that is there) is told apart from one
    // that exists but cannot be opened, or lies where no folder is.
    enum class ReadOpen { Opened, Missing, Failed };
    ReadOpen openForReading();
    void close();
    bool isOpen() const;

    // Whole records only: the length divided by the record size, rounded down.
    qint64 count() const;
    // Card p (1-based): S bytes. False on a failed or short read.
    bool read(qint64 position, QByteArray& bytes);
    // Up to maxCards whole records from card `first` on, in one read (for windows
    // that go through the whole archive). Returns how many were read, -1 on failure;
    // `bytes` holds that many records.
    qint64 readRun(qint64 first, qint64 maxCards, QByteArray& bytes);
    // The same into `out`, which has room for maxCards records; the bytes past
    // the cards read are unspecified.
    qint64 readRunInto(qint64 first, qint64 maxCards, char* out);
    // One positioned write of the whole record, then flushed. A write the disc
    // takes only in part is undone: the bytes it changed get their old values
    // back and the file its old length, so no fragment of the record stays.
    bool overwrite(qint64 position, const QByteArray& bytes);
    // Writes at record Count (an incomplete tail is overwritten); returns the new
    // position, or 0 on failure. A failed append leaves the file as it was.
    qint64 append(const QByteArray& bytes);

    // Why the last write failed (a short write too), else the file's own error.
    QString errorString() const;
    int recordSize() const { return recordSize_; }

private:
    bool writeAt(qint64 position, const QByteArray& bytes);
    bool undoWrite(qint64 start, qint64 length, const QByteArray& old, qint64 written);

    QFile file_;
    int recordSize_;
    QString writeError_;
};

} // namespace storage
