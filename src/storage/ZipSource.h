#pragma once
// The sources that feed libzip as a backup is written, each a state of ours
// behind one of libzip's callbacks: a file read (and hashed) only when libzip
// comes to it, bytes made only when libzip comes to them, and the zip itself,
// written as a WholeFile. Each state must outlive the archive it feeds, closed
// or discarded: libzip calls back until then.
#include "storage/WholeFile.h"
#include "storage/ZipLibrary.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QString>

#include <ctime>
#include <functional>

namespace storage {

// The progress of one zip being written, shared by its file sources: every
// byte read counts, and a "no" from `progress` cancels the rest.
struct ZipProgress {
    std::function<bool(qint64 done, qint64 total)> progress;
    qint64 done = 0;
    qint64 total = 0;
    bool cancelled = false;

    // Counts `more` bytes; false once the work is cancelled.
    bool report(qint64 more);
};

// One file read into the zip: it is hashed on the way, so that what the
// source says of it (size, SHA-256) is exactly the bytes that were stored.
struct ZipFileSource {
    QString path;
    time_t mtime = 0;
    ZipProgress* progress = nullptr;
    // Once libzip has closed the source: what it read.
    qint64 read = 0;
    QByteArray sha256;
    zip_error_t error; // why the source failed, for libzip and for the caller

    QFile file;
    QCryptographicHash hash {QCryptographicHash::Sha256};
};

// Bytes made when libzip opens the source (the manifest: written last, after
// every file has been read and hashed).
struct ZipBytesSource {
    std::function<QByteArray()> make;
    time_t mtime = 0;
    QByteArray bytes;
    qint64 at = 0;
    zip_error_t error;
};

// The zip being written: a WholeFile, so that it carries the program's marker
// until it has been checked and renamed over the target.
struct ZipTarget {
    // The target is the one the user chose: a link there is kept and followed.
    explicit ZipTarget(const QString& target) : file(target, WholeFile::Links::Follow) {}
    WholeFile file;
    bool opened = false; // the file was created
    zip_error_t error;
};

// libzip sources over each state; null (with `error` set) when libzip refuses.
zip_source_t* zipSource(ZipFileSource& state, zip_error_t* error);
zip_source_t* zipSource(ZipBytesSource& state, zip_error_t* error);
zip_source_t* zipSource(ZipTarget& state, zip_error_t* error);

} // namespace storage
