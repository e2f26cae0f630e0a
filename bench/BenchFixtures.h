#pragma once
// What the benchmarks lay down before they measure: a large archive written
// in big chunks, a photo with something in it for the JPEG encoder, and the
// cards a step visits spread over the whole archive; and the clock of the part
// of a loop that is timed.
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>

#include <benchmark/benchmark.h>

#include <chrono>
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

// The file's bytes once, through one reused 1 MiB buffer: nothing is kept, so
// no page of fresh memory is touched. Returns the bytes read.
inline qint64 readStreamed(const QString& path)
{
    static QByteArray buffer(1 << 20, Qt::Uninitialized);
    QFile file(path);
    file.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    qint64 bytes = 0;
    qint64 got = 0;
    while ((got = file.read(buffer.data(), buffer.size())) > 0)
        bytes += got;
    benchmark::DoNotOptimize(buffer.constData());
    return bytes;
}

// The file's bytes once, into a buffer of the file's size that is kept until
// the read ends, as a reader that holds the bytes must.
inline qint64 readWhole(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    QByteArray whole(file.size(), Qt::Uninitialized);
    const qint64 bytes = file.read(whole.data(), whole.size());
    benchmark::DoNotOptimize(whole.constData());
    return bytes;
}

// Times part of the loop body as the iteration's time, in a benchmark
// registered with UseManualTime(): the table and the ratios (Ratios.h) then
// leave out any set-up or check around it.
struct Clock {
    std::chrono::steady_clock::time_point start;
    void begin() { start = std::chrono::steady_clock::now(); }
    void end(benchmark::State& state)
    {
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
};

} // namespace lumivo::bench
