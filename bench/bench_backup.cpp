// The backup of a whole catalogue (a DVD collection of 1,000 or 100,000 cards
// and 2,000 photos) beside what a careful user would run by hand on the same
// files in the same run: `tar -cf - … | gzip -6` and `sha256sum` of every file.
// The backup reads, hashes, compresses, writes, then reads the zip back and
// checks every file against its manifest; the ratio at each size is printed
// after the run (median and range over --benchmark_repetitions=N).
#include "BenchFixtures.h"
#include "BenchSizes.h"
#include "Ratios.h"
#include "storage/Backup.h"
#include "storage/CardLayouts.h"
#include "storage/RecordLayout.h"
#include "storage/Restore.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <string>

using namespace storage;

namespace {

struct Fixture {
    QTemporaryDir dir;
    std::map<qint64, QString> folders; // card count -> program folder

    QString folder(qint64 n)
    {
        auto found = folders.find(n);
        if (found != folders.end())
            return found->second;
        const QString f = dir.filePath(QStringLiteral("catalogo%1").arg(n));
        QDir().mkpath(f + QStringLiteral("/Collezione_DVD"));
        const RecordLayout& layout = dvdCardLayout();
        std::vector<QByteArray> samples;
        for (int k = 0; k < 7; ++k) {
            Record card(layout);
            for (int i = 0; i < layout.fieldCount(); ++i)
                card.setAt(i, QStringLiteral("Campo %1 della scheda %2, città è perché ")
                                  .arg(i)
                                  .arg(k)
                                  .repeated(8)
                                  .left(layout.capacity(i) - (i * 7 + k) % 40));
            samples.push_back(card.encode());
        }
        lumivo::bench::writeArchive(f + QStringLiteral("/Bench.dvd"), n,
                                    [&](qint64 i) { return samples[size_t(i % qint64(samples.size()))]; });
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        lumivo::bench::patternPhoto(640, 360).save(&buffer, "JPEG", 85);
        const int photos = lumivo::bench::smallRun() ? 20 : 2000;
        for (int p = 1; p <= photos; ++p) {
            QFile out(f + QStringLiteral("/Collezione_DVD/Bench_Foto_%1.jpg").arg(p));
            out.open(QIODevice::WriteOnly);
            // Each photo its own bytes: a reader stops at the picture's end mark.
            out.write(jpeg + QByteArray::number(p));
        }
        folders[n] = f;
        return f;
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void TarGzipSha256(benchmark::State& state)
{
    const QString folder = fixture().folder(state.range(0));
    const QString out = fixture().dir.filePath(QStringLiteral("copia.tar.gz"));
    const QString script = QStringLiteral("tar -cf - -C '%1' . | gzip -6 > '%2' && "
                                          "find '%1' -type f -print0 | xargs -0 sha256sum > /dev/null")
                               .arg(folder, out);
    lumivo::bench::Clock clock;
    for (auto _ : state) {
        clock.begin();
        if (QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), script}) != 0)
            state.SkipWithError("tar | gzip failed");
        clock.end(state);
    }
}

void Backup(benchmark::State& state)
{
    const QString folder = fixture().folder(state.range(0));
    const QString out = fixture().dir.filePath(QStringLiteral("copia.zip"));
    lumivo::bench::Clock clock;
    for (auto _ : state) {
        clock.begin();
        if (!writeBackup(folder, out).ok())
            state.SkipWithError("backup failed");
        clock.end(state);
    }
}

// A restore as the window makes it: the zip checked whole (the window shows
// what it holds), then restored over a catalogue of the same size with the
// manifest of that check.
void Restore(benchmark::State& state)
{
    const qint64 cards = state.range(0);
    const QString zip = fixture().dir.filePath(QStringLiteral("ripristino%1.zip").arg(cards));
    if (!QFileInfo::exists(zip) && !writeBackup(fixture().folder(cards), zip).ok()) {
        state.SkipWithError("backup failed");
        return;
    }
    const QString target = fixture().dir.filePath(QStringLiteral("ripristinato%1").arg(cards));
    QDir().mkpath(target);
    // The first restore lays the catalogue down; every timed one replaces it.
    if (!restoreBackup(target, zip).ok()) {
        state.SkipWithError("restore failed");
        return;
    }
    lumivo::bench::Clock clock;
    for (auto _ : state) {
        clock.begin();
        const VerifyResult checked = verifyBackup(zip);
        if (!checked.ok() || !restoreBackup(target, zip, checked.manifest).ok()) {
            state.SkipWithError("restore failed");
            break;
        }
        clock.end(state);
    }
}

} // namespace

BENCHMARK(Restore)->Unit(benchmark::kMillisecond)->UseManualTime()->Apply([](auto* b) {
    lumivo::bench::sizes(b, {1000, 100000});
});
BENCHMARK(TarGzipSha256)->Unit(benchmark::kMillisecond)->UseManualTime()->Apply([](auto* b) {
    lumivo::bench::sizes(b, {1000, 100000});
});
BENCHMARK(Backup)->Unit(benchmark::kMillisecond)->UseManualTime()->Apply([](auto* b) {
    lumivo::bench::sizes(b, {1000, 100000});
});

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    lumivo::bench::RatioReporter reporter;
    std::vector<lumivo::bench::Goal> goals;
    for (const std::string cards : {"1000", "100000"}) {
        reporter.show("Backup/" + cards, "TarGzipSha256/" + cards);
        goals.push_back({"backup / (tar | gzip -6 + sha256sum), " + cards + " cards", "Backup/" + cards,
                         "TarGzipSha256/" + cards, 1.5});
    }
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    lumivo::bench::printGoals(reporter, goals);
    return 0;
}
