// One step of the slide show on a DVD collection of 10 cards and on a large one
// (100,000 cards; LUMIVO_BENCH_CARDS=<n> for a quicker run): the hidden cmdAvanti
// is clicked with the position label just before a card spread over the file,
// and the step is timed until that card's photo is on screen (open the archive,
// read one card, close, decode the photo on the worker, show it). A step must
// not grow with the archive: the large archive's step is printed as a ratio of
// the small one's, which should stay within 1.2.
//
// The photo is decoded on a worker thread while this one waits, so the step is
// timed by the wall clock. Each size runs five times (--benchmark_repetitions=N
// for another count) and the summary gives the median and the range of the
// ratios: the machine may be busy. LUMIVO_BENCH_SMALL=1 keeps the 10 cards and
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
#include "Ratios.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

using namespace storage;

namespace {

const int photoCount = 16; // photos laid down for the cards the steps visit
const qint64 smallArchive = 10;

qint64 largeArchive()
{
    bool ok = false;
    const qint64 n = qEnvironmentVariable("LUMIVO_BENCH_CARDS").toLongLong(&ok);
    return ok && n > 0 ? n : 100000;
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
        lumivo::bench::writeArchive(path, n, [&](qint64 i) {
            Record card(layout);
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
    const bool repetitionsGiven =
        std::getenv("BENCHMARK_REPETITIONS") || std::any_of(argv + 1, argv + argc, [](const char* arg) {
            return std::strncmp(arg, "--benchmark_repetitions", 23) == 0;
        });
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    auto* step = benchmark::RegisterBenchmark("SlideshowStep", SlideshowStep)
                     ->Apply([](auto* b) {
                         lumivo::bench::sizes(b, {smallArchive, largeArchive()});
                     })
                     ->Unit(benchmark::kMicrosecond)
                     ->UseRealTime();
    if (!lumivo::bench::smallRun()) {
        step->MinTime(1.0);
        if (!repetitionsGiven)
            step->Repetitions(5);
    }
    const std::string small = "SlideshowStep/" + std::to_string(smallArchive);
    const std::string large = "SlideshowStep/" + std::to_string(largeArchive());
    lumivo::bench::RatioReporter reporter;
    reporter.show(large, small, "x_small");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    lumivo::bench::printGoals(reporter, {{"Slide-show step, " + std::to_string(largeArchive()) + " cards / "
                                              + std::to_string(smallArchive) + " cards",
                                          large, small, 1.2}});
    return 0;
}
