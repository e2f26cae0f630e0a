// A screenful of covers: 30 posters of 600x900 (JPEG, as the card editor
// stores photos) turned into thumbnails of 150x220, with the cache empty and
// with the cache full, each beside what it cannot do without:
//   ColdCache    / DecodeScaled: decoding those photos alone, straight at the
//                  thumbnail's size (QImageReader::setScaledSize); goal 1.2x.
//   WarmCache    / ReadCached:   loading exactly the cached thumbnail files
//                  into images; goal 1.2x.
// The cold cache is emptied before each iteration, outside the time. Each runs
// five times (--benchmark_repetitions=N for another count) and the summary
// gives the median and the range of the ratios. LUMIVO_BENCH_SMALL=1 runs each
// once.
#include "storage/PhotoStore.h"
#include "storage/ProgramFolder.h"
#include "storage/ThumbnailCache.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "BenchFixtures.h"
#include "BenchSizes.h"
#include "Ratios.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace storage;

namespace {

const int screenful = 30;
const QSize posterSize(600, 900);
const QSize box(150, 220);

// A poster as a scan or a studio picture looks to the encoder: broad
// gradients, a few shapes with hard edges, a band of lettering, and grain.
QImage poster(int k)
{
    QImage picture(posterSize, QImage::Format_RGB32);
    QRandomGenerator random(quint32(1000 + k));
    QPainter painter(&picture);
    QLinearGradient sky(0, 0, 0, posterSize.height());
    sky.setColorAt(0, QColor::fromHsv((k * 37) % 360, 160, 230));
    sky.setColorAt(1, QColor::fromHsv((k * 37 + 150) % 360, 200, 40));
    painter.fillRect(picture.rect(), sky);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int s = 0; s < 12; ++s) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromHsv(random.bounded(360), 120 + random.bounded(120), 60 + random.bounded(190)));
        const int w = 40 + random.bounded(260);
        const int h = 40 + random.bounded(360);
        painter.drawEllipse(random.bounded(posterSize.width() - w / 2), random.bounded(posterSize.height() - h / 2), w,
                            h);
    }
    for (int line = 0; line < 6; ++line) // the title and credits block
        for (int c = 0; c < 30; ++c)
            if (random.bounded(5) != 0)
                painter.fillRect(60 + c * 16, 620 + line * 34, 12, line == 0 ? 28 : 18, Qt::white);
    painter.end();
    for (int y = 0; y < picture.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const int grain = random.bounded(17) - 8;
            const QRgb p = row[x];
            row[x] = qRgb(std::clamp(qRed(p) + grain, 0, 255), std::clamp(qGreen(p) + grain, 0, 255),
                          std::clamp(qBlue(p) + grain, 0, 255));
        }
    }
    return picture;
}

struct Fixture {
    QTemporaryDir dir;
    std::vector<QString> photos;
    std::vector<QSize> sizes; // each photo's thumbnail size, from its header
    qint64 photoBytes = 0;

    Fixture()
    {
        if (!dir.isValid())
            qFatal("cannot make a temporary program folder");
        // A portable folder: the cache lies inside the temporary folder.
        setProgramFolder(dir.path());
        const PhotoNaming naming = PhotoNaming::dvdCollection(QStringLiteral("Bench"));
        for (int k = 1; k <= screenful; ++k) {
            const QString path = naming.path(k);
            if (!writePhoto(path, poster(k)))
                qFatal("cannot write the fixture %s", qPrintable(path));
            photos.push_back(path);
            photoBytes += QFileInfo(path).size();
            sizes.push_back(QImageReader(path).size().scaled(box, Qt::KeepAspectRatio));
        }
    }

    void emptyCache() const { QDir(thumbnailFolder()).removeRecursively(); }

    // The cache as a warm run leaves it, and its files.
    QStringList fillCache() const
    {
        emptyCache();
        ThumbnailCache cache(box);
        for (const QString& photo : photos)
            cache.thumbnail(photo);
        QStringList files;
        const QDir folder(thumbnailFolder());
        for (const QString& name : folder.entryList(QDir::Files))
            files.append(folder.filePath(name));
        return files;
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void DecodeScaled(benchmark::State& state)
{
    const Fixture& f = fixture();
    lumivo::bench::Clock clock;
    for (auto _ : state) {
        clock.begin();
        for (size_t k = 0; k < f.photos.size(); ++k) {
            QImageReader reader(f.photos[k]);
            reader.setScaledSize(f.sizes[k]);
            const QImage picture = reader.read();
            benchmark::DoNotOptimize(picture.constBits());
        }
        clock.end(state);
    }
    state.counters["photo_kB"] = double(f.photoBytes) / double(f.photos.size()) / 1024;
}

void ColdCache(benchmark::State& state)
{
    const Fixture& f = fixture();
    lumivo::bench::Clock clock;
    for (auto _ : state) {
        f.emptyCache();
        ThumbnailCache cache(box);
        clock.begin();
        for (const QString& photo : f.photos) {
            const QImage picture = cache.thumbnail(photo);
            benchmark::DoNotOptimize(picture.constBits());
        }
        clock.end(state);
        if (cache.made() != qint64(f.photos.size())) {
            state.SkipWithError("not every thumbnail was made");
            break;
        }
    }
}

void ReadCached(benchmark::State& state)
{
    const QStringList files = fixture().fillCache();
    if (files.size() != screenful) {
        state.SkipWithError("the cache does not hold one file a photo");
        return;
    }
    qint64 bytes = 0;
    for (const QString& file : files)
        bytes += QFileInfo(file).size();
    lumivo::bench::Clock clock;
    for (auto _ : state) {
        clock.begin();
        for (const QString& file : files) {
            QImage picture;
            picture.load(file);
            benchmark::DoNotOptimize(picture.constBits());
        }
        clock.end(state);
    }
    state.counters["thumb_kB"] = double(bytes) / double(files.size()) / 1024;
}

void WarmCache(benchmark::State& state)
{
    const Fixture& f = fixture();
    f.fillCache();
    lumivo::bench::Clock clock;
    for (auto _ : state) {
        ThumbnailCache cache(box);
        clock.begin();
        for (const QString& photo : f.photos) {
            const QImage picture = cache.thumbnail(photo);
            benchmark::DoNotOptimize(picture.constBits());
        }
        clock.end(state);
        if (cache.fromCache() != qint64(f.photos.size())) {
            state.SkipWithError("not every thumbnail came from the cache");
            break;
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const bool repetitionsGiven =
        std::getenv("BENCHMARK_REPETITIONS") || std::any_of(argv + 1, argv + argc, [](const char* arg) {
            return std::strncmp(arg, "--benchmark_repetitions", 23) == 0;
        });
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    struct Measured {
        const char* name;
        void (*run)(benchmark::State&);
    };
    const Measured measured[] = {
        {"DecodeScaled", DecodeScaled}, {"ColdCache", ColdCache}, {"ReadCached", ReadCached}, {"WarmCache", WarmCache}};
    for (const Measured& m : measured) {
        auto* b = benchmark::RegisterBenchmark(m.name, m.run)
                      ->Apply([](auto* each) { lumivo::bench::sizes(each, {screenful}); })
                      ->Unit(benchmark::kMicrosecond)
                      ->UseManualTime();
        if (!lumivo::bench::smallRun()) {
            b->MinTime(1.0);
            if (!repetitionsGiven)
                b->Repetitions(5);
        }
    }
    // A run's name as the table shows it: "Function/30".
    const auto named = [](const char* function) {
        std::string name(function);
        name += '/';
        name += std::to_string(screenful);
        return name;
    };
    lumivo::bench::RatioReporter reporter;
    reporter.show(named("ColdCache"), named("DecodeScaled"), "x_decode");
    reporter.show(named("WarmCache"), named("ReadCached"), "x_read");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    lumivo::bench::printGoals(
        reporter, {{"Covers, cold cache / scaled decode of the photos", named("ColdCache"), named("DecodeScaled"), 1.2},
                   {"Covers, warm cache / load of the cached files", named("WarmCache"), named("ReadCached"), 1.2}});
    return 0;
}
