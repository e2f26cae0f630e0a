// One step of the slide show on a DVD collection of 10 cards and on a large one
// (100,000 cards; LUMIVO_BENCH_CARDS=<n> for another size, which then runs
// beside 100,000 when larger): the hidden cmdAvanti
// is clicked with the position label just before a card spread over the file,
// and the step is timed until that card's photo is on screen (open the archive,
// read one card, close, decode the photo on the worker, show it). A step must
// not grow with the archive: the step at 100,000 cards is printed as a ratio of
// the small one's, and the step at a larger size as a ratio of the step at
// 100,000 cards, each of which should stay within 1.2. From 100,000 cards on
// the archive is kept in the benchmark cache (MillionCards.h) and linked into
// the run's folder; the run first checks that the free memory holds it.
//
// The photo is decoded on a worker thread while this one waits, so the step is
// timed by the wall clock. Each size runs five times, the repetitions
// interleaved (--benchmark_repetitions=N for another count), and the summary
// gives the median and the range of the ratios: the machine may be busy. LUMIVO_BENCH_SMALL=1 keeps the 10 cards and
// one step.
#include "output/SlideshowWindow.h"
#include "storage/CardLayouts.h"
#include "storage/PhotoStore.h"
#include "storage/ProgramFolder.h"
#include "storage/RecordFile.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

#include "BenchFixtures.h"
#include "BenchSizes.h"
#include "MillionCards.h"
#include "Ratios.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

using namespace storage;

namespace {

const int photoCount = 16; // photos laid down for the cards the steps visit
const qint64 smallArchive = 10;
const qint64 referenceArchive = 100000;

// Raise whenever the cards below come out other than they did: a cached
// archive of an older version is then never used.
const int generatorVersion = 1;

qint64 largeArchive()
{
    bool ok = false;
    const qint64 n = qEnvironmentVariable("LUMIVO_BENCH_CARDS").toLongLong(&ok);
    return ok && n > 0 ? n : referenceArchive;
}

// The k-th card a step reads: spread over the whole archive.
using lumivo::bench::visited;

QString collectionName(qint64 n) { return QStringLiteral("Bench%1").arg(n); }

struct Fixture {
    QTemporaryDir dir;
    std::map<qint64, QString> archives; // card count -> path

    // The collection "BenchN.dvd" with n cards and the photos of the visited cards.
    QString archive(qint64 n)
    {
        auto found = archives.find(n);
        if (found != archives.end())
            return found->second;
        setProgramFolder(dir.path());
        const QString path = programPath(collectionName(n) + QStringLiteral(".dvd"));
        const RecordLayout& layout = dvdCardLayout();
        Record card(layout);
        lumivo::bench::archiveAt(path, QStringLiteral("slideshow"), generatorVersion, n, layout.recordSize(),
                                 [&](qint64 i) {
                                     card.setValue("txtTitolo", QStringLiteral("Film numero %1").arg(i + 1));
                                     card.setValue("txtRegista", QStringLiteral("Regista %1").arg((i + 1) % 977));
                                     return card.encode();
                                 });

        const QImage photo = lumivo::bench::patternPhoto(1024, 768);
        const PhotoNaming naming = PhotoNaming::dvdCollection(collectionName(n));
        for (int k = 0; k < photoCount; ++k)
            writePhoto(naming.path(visited(n, k)), photo);
        archives[n] = path;
        return path;
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

const output::SlideshowDescriptor show {QStringLiteral("TfrmSlideshow_DVD"),
                                        QStringLiteral(" Slide show collezione DVD"),
                                        QStringLiteral(":/output/locandina_slideshow.svg"), true};

void SlideshowStep(benchmark::State& state)
{
    const qint64 n = state.range(0);
    const QString path = fixture().archive(n);
    output::SlideshowWindow window(show, Archive::dvdCollection(path, collectionName(n)), nullptr);
    window.show(); // lays out the picture area; the bench clicks instead of the timer
    window.findChild<QTimer*>(QStringLiteral("Timer"))->stop();
    auto* position = window.findChild<QLabel*>(QStringLiteral("lblPosizione"));
    auto* step = window.findChild<QAbstractButton*>(QStringLiteral("cmdAvanti"));

    QEventLoop loop;
    qint64 shown = 0;
    bool placeholder = true;
    QObject::connect(&window, &output::SlideshowWindow::pictureShown, &loop, [&](qint64 p, bool blank) {
        shown = p;
        placeholder = blank;
        loop.quit();
    });
    int k = 0;
    for (auto _ : state) {
        const qint64 p = visited(n, k);
        k = (k + 1) % photoCount;
        state.PauseTiming();
        position->setText(p > 1 ? QString::number(p - 1) : QString());
        state.ResumeTiming();
        step->click();
        loop.exec();
        if (shown != p || placeholder) {
            state.SkipWithError("the step did not show the card's photo");
            break;
        }
    }
    window.close();
}
} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    lumivo::bench::RepeatedArgs args(argc, argv);
    QApplication app(args.argc(), args.argv());
    benchmark::Initialize(&args.argc(), args.argv());
    if (benchmark::ReportUnrecognizedArguments(args.argc(), args.argv()))
        return 1;
    // The sizes: the small archive, the large one, and 100,000 cards between
    // them when the large one is larger still.
    std::vector<qint64> all {smallArchive};
    if (!lumivo::bench::smallRun()) {
        for (const qint64 n : lumivo::bench::growingSizes(largeArchive(), referenceArchive))
            if (n > smallArchive)
                all.push_back(n);
        // Laid down (or found in the cache) and read once before any timing.
        QStringList paths;
        for (const qint64 n : all)
            paths << fixture().archive(n);
        if (!lumivo::bench::enoughMemoryFor(paths, 256 << 20))
            return 1;
    }
    auto* step =
        benchmark::RegisterBenchmark("SlideshowStep", SlideshowStep)->Unit(benchmark::kMicrosecond)->UseRealTime();
    if (lumivo::bench::smallRun()) {
        lumivo::bench::sizes(step, {smallArchive});
    } else {
        for (const qint64 n : all)
            step->Arg(n);
        step->MinTime(1.0);
    }
    lumivo::bench::RatioReporter reporter;
    std::vector<lumivo::bench::Goal> goals;
    for (size_t i = 1; i < all.size(); ++i) {
        const std::string base = "SlideshowStep/" + std::to_string(all[i - 1]);
        const std::string measured = "SlideshowStep/" + std::to_string(all[i]);
        reporter.show(measured, base, "x_smaller");
        goals.push_back(
            {"Slide-show step, " + std::to_string(all[i]) + " cards / " + std::to_string(all[i - 1]) + " cards",
             measured, base, 1.2});
    }
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\n");
    for (const qint64 n : all)
        std::printf("slide-show step at %lld cards: %.1f us (median)\n", static_cast<long long>(n),
                    reporter.median("SlideshowStep/" + std::to_string(n)) * 1e6);
    lumivo::bench::printGoals(reporter, goals);
    return 0;
}
