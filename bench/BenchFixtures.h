#pragma once
// What the benchmarks lay down before they measure: a large archive written
// in big chunks, a photo with something in it for the JPEG encoder, and the
// cards a step visits spread over the whole archive.
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>
#include <functional>

namespace lumivo::bench {

// Writes n records to path, record i (0-based) given by `record`, in chunks of
// a few megabytes so that a large archive is made quickly.
inline void writeArchive(const QString& path, qint64 n, const std::function<QByteArray(qint64 i)>& record)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write the fixture %s", qPrintable(path));
    QByteArray chunk;
    for (qint64 i = 0; i < n; ++i) {
        chunk += record(i);
        if (chunk.size() > (8 << 20) || i == n - 1) {
            file.write(chunk);
            chunk.clear();
        }
    }
}

// A picture with a pattern in every pixel.
inline QImage patternPhoto(int width, int height)
{
    QImage photo(width, height, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
    return photo;
}

// The k-th card a step visits (1-based), spread over an archive of n cards.
inline qint64 visited(qint64 n, int k) { return 1 + (qint64(k) * 7919 * 104729) % n; }

} // namespace lumivo::bench
