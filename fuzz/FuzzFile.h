#pragma once
// The fuzz input laid down as a file, for the readers that take a path: one
// file in a private temporary folder, replaced by each input.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdlib>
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

inline void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace fuzzing
