#pragma once
// The fuzz input laid down as a file, for the readers that take a path: one
// file in a private temporary folder, replaced by each input, or a zip made
// around it.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <zip.h>

#include <cstdlib>
#include <initializer_list>
#include <unistd.h>

namespace fuzzing {

inline QString scratchFolder()
{
    static const QString folder = [] {
        QByteArray pattern = QDir::tempPath().toLocal8Bit() + "/lumivo-fuzz-XXXXXX";
        const char* made = ::mkdtemp(pattern.data());
        if (!made)
            std::abort();
        return QString::fromLocal8Bit(made) + QLatin1Char('/');
    }();
    return folder;
}

// Writes `bytes` to `name` in the scratch folder and gives its path.
inline QString layDown(const QString& name, const QByteArray& bytes)
{
    const QString path = scratchFolder() + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
    return path;
}

// A member of a zip: its name and its bytes.
struct Member {
    const char* name;
    const QByteArray& bytes;
};

// A zip of `members` at `path`, made with the zip library linked in directly
// (the program loads the same library by its name); false when it cannot be
// made (a target that calls it links libzip).
inline bool writeZip(const QString& path, std::initializer_list<Member> members)
{
    int error = 0;
    zip_t* za = ::zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!za)
        return false;
    for (const Member& m : members) {
        zip_source_t* source = ::zip_source_buffer(za, m.bytes.constData(), zip_uint64_t(m.bytes.size()), 0);
        if (!source || ::zip_file_add(za, m.name, source, ZIP_FL_ENC_UTF_8) < 0) {
            if (source)
                ::zip_source_free(source);
            ::zip_discard(za);
            return false;
        }
    }
    return ::zip_close(za) == 0;
}

// The lines of the bytes as text, counting a line break of either kind: no
// line a reader names lies past them.
inline qint64 linesOf(const QByteArray& bytes) { return bytes.count('\n') + bytes.count('\r') + 1; }

inline void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace fuzzing
