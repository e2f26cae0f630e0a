#pragma once
// What the readers of the files an import takes share at a file's start: a
// fault told at once, the file's size and first bytes, and the factory that
// hands a reader on only once its start has been read.
#include "exchange/SourceFault.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace exchange {

inline SourceFault faultOf(SourceFault::Kind kind, const QString& detail = {})
{
    SourceFault f;
    f.kind = kind;
    f.detail = detail;
    return f;
}

// Opens the file at `path` to learn its size and its first bytes (the
// signature that tells a zip): CannotOpen with the system's words, or Empty
// for a file of no bytes.
SourceFault readFileStart(const QString& path, qint64& size, QByteArray& signature);

// A reader of `path` that has read its start (its start(path) gave no fault),
// or none and the fault; the kind is the reader's own (its kind()), even when
// it is refused.
template <class Opened, class Reader> Opened openReader(const QString& path)
{
    Opened opened;
    auto reader = std::make_unique<Reader>();
    opened.fault = reader->start(path);
    opened.kind = reader->kind();
    if (!opened.fault.isFault())
        opened.source = std::move(reader);
    return opened;
}

} // namespace exchange
