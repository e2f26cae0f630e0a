#pragma once
// A large archive that a benchmark lays down once and reuses: a million cards
// take minutes to write and 3.8 GB of disc, far more than what is measured
// on them. The archive is kept in a cache folder ($LUMIVO_BENCH_CACHE, else
// /var/cache/lumivo-bench, else lumivo-bench in the temporary folder) under a
// name made of the fixture's name, its generator's version and its size:
// change what the generator writes and raise its version, and the old file is
// never taken for the new one. A file is written under a temporary name and
// renamed when whole, so an interrupted run leaves nothing that looks done.
//
// Before measuring, a run reads the archive once (the page cache is then
// warm) and checks that the memory free for it holds the archive and what the
// run itself needs: with less, the reads would go to the disc and the figures
// would measure the disc, so the run says so and measures nothing.
//
//   const QString path = lumivo::bench::cachedArchive("search", 1, n, recordSize, makeCard);
//   if (!lumivo::bench::enoughMemoryFor(path, runBytes)) return 1;
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

#include <unistd.h>

#include "BenchFixtures.h"
#include "BenchSizes.h"

namespace lumivo::bench {

// The first folder of the list that exists or can be made, and is writable.
inline QString benchCacheFolder()
{
    QStringList candidates;
    if (const QString chosen = qEnvironmentVariable("LUMIVO_BENCH_CACHE"); !chosen.isEmpty())
        candidates << chosen;
    candidates << QStringLiteral("/var/cache/lumivo-bench") << QDir::temp().filePath(QStringLiteral("lumivo-bench"));
    for (const QString& folder : candidates) {
        if (!QDir().mkpath(folder))
            continue;
        if (QFileInfo(folder).isWritable())
            return folder;
    }
    qFatal("no folder for the benchmark cache: set LUMIVO_BENCH_CACHE");
}

// The archive of n records, record i (0-based) given by `record`, from the
// cache when a whole one is there, else written there first. `version` names
// the generator: raise it whenever `record` gives other bytes.
inline QString cachedArchive(const QString& name, int version, qint64 n, int recordSize,
                             const std::function<QByteArray(qint64 i)>& record)
{
    const QString path =
        QDir(benchCacheFolder()).filePath(QStringLiteral("%1-v%2-%3.dvd").arg(name).arg(version).arg(n));
    if (QFileInfo(path).size() == n * recordSize)
        return path;
    std::printf("writing the fixture %s (%lld cards) ...\n", qPrintable(path), static_cast<long long>(n));
    std::fflush(stdout);
    const QString part = path + QStringLiteral(".part");
    QFile::remove(part);
    writeArchive(part, n, record);
    if (QFileInfo(part).size() != n * recordSize)
        qFatal("the fixture %s was not written whole", qPrintable(part));
    QFile::remove(path);
    if (!QFile::rename(part, path))
        qFatal("cannot put the fixture in place at %s", qPrintable(path));
    return path;
}

// A line of /proc/meminfo or /proc/self/status in KiB ("MemAvailable",
// "VmHWM"); nullopt where the system keeps no such file or line.
inline std::optional<qint64> procKiB(const char* file, const char* name)
{
    QFile status(QString::fromLatin1(file));
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray key = QByteArray(name) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (!line.startsWith(key))
            continue;
        bool ok = false;
        const qint64 kib = line.mid(key.size()).trimmed().split(' ').value(0).toLongLong(&ok);
        return ok ? std::optional<qint64>(kib) : std::nullopt;
    }
    return std::nullopt;
}

// Reads the archive once, so that it is in the page cache, and tells whether
// the free memory holds it beside `runBytes` of the run's own: prints the
// figures either way.
inline bool enoughMemoryFor(const QString& path, qint64 runBytes)
{
    const qint64 archive = QFileInfo(path).size();
    const std::optional<qint64> available = procKiB("/proc/meminfo", "MemAvailable");
    const double mib = 1024.0 * 1024.0;
    if (!available) {
        std::printf("free memory: not told by this system; the archive (%.0f MiB) may be read from the disc\n",
                    double(archive) / mib);
    } else {
        const qint64 free = *available * 1024;
        // The archive may already be cached, in which case it is counted in
        // MemAvailable as memory that could be had back: what is asked for
        // is the archive and the run together.
        const bool enough = free >= archive + runBytes;
        std::printf("free memory %.0f MiB; archive %.0f MiB + run %.0f MiB: %s\n", double(free) / mib,
                    double(archive) / mib, double(runBytes) / mib,
                    enough ? "enough" : "too little, the reads would go to the disc: nothing is measured");
        if (!enough)
            return false;
    }
    readStreamed(path);
    return true;
}

// The same for several files read in one run, counted together (pass a file
// that is linked under two names only once): prints the figures, then reads
// every file when they fit.
inline bool enoughMemoryFor(const QStringList& paths, qint64 runBytes)
{
    qint64 files = 0;
    for (const QString& path : paths)
        files += QFileInfo(path).size();
    const std::optional<qint64> available = procKiB("/proc/meminfo", "MemAvailable");
    const double mib = 1024.0 * 1024.0;
    if (!available) {
        std::printf("free memory: not told by this system; the %lld files (%.0f MiB) may be read from the disc\n",
                    static_cast<long long>(paths.size()), double(files) / mib);
    } else {
        const qint64 free = *available * 1024;
        const bool enough = free >= files + runBytes;
        std::printf("free memory %.0f MiB; %lld files %.0f MiB + run %.0f MiB: %s\n", double(free) / mib,
                    static_cast<long long>(paths.size()), double(files) / mib, double(runBytes) / mib,
                    enough ? "enough" : "too little, the reads would go to the disc: nothing is measured");
        if (!enough)
            return false;
    }
    for (const QString& path : paths)
        readStreamed(path);
    return true;
}

// The archive `archive` under the name `path` as well, without a copy: a hard
// link where the two are on one file system, else a symbolic link. A run that
// opens the same cards under two collection names (one with companion files,
// one without) then holds them once in the page cache.
inline void linkArchive(const QString& archive, const QString& path)
{
    QFile::remove(path);
    if (::link(QFile::encodeName(archive).constData(), QFile::encodeName(path).constData()) == 0)
        return;
    if (!QFile::link(QFileInfo(archive).absoluteFilePath(), path))
        qFatal("cannot link the fixture %s as %s", qPrintable(archive), qPrintable(path));
}

// The archive of n records as `path`: from the cache (linked in place) from
// `cachedFrom` records on, else written at `path` afresh.
inline void archiveAt(const QString& path, const QString& name, int version, qint64 n, int recordSize,
                      const std::function<QByteArray(qint64 i)>& record, qint64 cachedFrom = 100000)
{
    if (n >= cachedFrom)
        linkArchive(cachedArchive(name, version, n, recordSize, record), path);
    else
        writeArchive(path, n, record);
}

// The size a benchmark of a growing action runs at: `fallback` cards, or
// LUMIVO_BENCH_CARDS, or --cards=N on the command line (taken out of it, before
// the benchmark library reads the rest); 1,000 with LUMIVO_BENCH_SMALL=1.
inline qint64 benchCards(int& argc, char** argv, qint64 fallback = 100000)
{
    qint64 cards = fallback;
    if (const QByteArray n = qgetenv("LUMIVO_BENCH_CARDS"); !n.isEmpty())
        cards = n.toLongLong();
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--cards=", 8) == 0)
            cards = std::atoll(argv[i] + 8);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    argv[argc] = nullptr;
    if (smallRun())
        return 1000;
    return std::max<qint64>(1, cards);
}

// The sizes a growing action is measured at in one run: 100,000 cards beside
// a larger size asked for, so that a step meant not to grow with the archive
// is compared with itself at both; the size alone where it is 100,000 or less.
inline std::vector<qint64> growingSizes(qint64 cards, qint64 reference = 100000)
{
    if (cards > reference)
        return {reference, cards};
    return {cards};
}

// The command line with five repetitions, interleaved at random, unless it
// asks for its own count or the run is the small one: on a busy machine the
// median and range of five say more than one run.
class RepeatedArgs {
public:
    RepeatedArgs(int argc, char** argv)
    {
        bool given = std::getenv("BENCHMARK_REPETITIONS") != nullptr;
        for (int i = 0; i < argc; ++i) {
            given = given || std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0;
            args_.push_back(argv[i]);
        }
        if (!given && !smallRun()) {
            args_.push_back(repetitions_);
            args_.push_back(interleaved_);
        }
        count_ = int(args_.size());
        args_.push_back(nullptr);
    }
    RepeatedArgs(const RepeatedArgs&) = delete; // args_ points into this object
    RepeatedArgs& operator=(const RepeatedArgs&) = delete;
    int& argc() { return count_; }
    char** argv() { return args_.data(); }

private:
    char repetitions_[26] = "--benchmark_repetitions=5";
    char interleaved_[44] = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> args_;
    int count_ = 0;
};

// Sets the peak of the resident set back to what is resident now, where the
// system allows it, so that a peak read after is the following work's alone.
inline bool resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

} // namespace lumivo::bench
