// Opening a filmography of 100,000 entries (LUMIVO_BENCH_ENTRIES or
// --entries=N for another size; LUMIVO_BENCH_SMALL=1 keeps 1,000), beside a
// raw read of the same file in the same run:
//
//  - RawRead: the file's bytes once, into a buffer of the file's size that is
//    kept, as the list keeps them: the baseline.
//  - RawReadStreamed: the same bytes through one reused 1 MiB buffer, for
//    comparison with the other benchmarks (nothing is kept, so no page of fresh
//    memory is touched).
//  - OpenFilmography: the window shown on the file: every entry read, the list
//    made and laid out; lines are built as they are shown (goal: <= 2x).
//
// Each reports its ratio to the raw read as the counter "x_raw"; a summary with
// the goal (median and range of the ratios over --benchmark_repetitions=N)
// follows the table.
#include "people/Filmografia.h"
#include "people/FilmographyDescriptors.h"
#include "storage/CardLayouts.h"
#include "storage/ProgramFolder.h"
#include "storage/RecordLayout.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QFile>
#include <QListView>
#include <QTemporaryDir>

#include "BenchFixtures.h"
#include "BenchSizes.h"
#include "Ratios.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

namespace {

qint64 entryCount = 100000;
constexpr qint64 cardPosition = 7;

struct Fixture {
    QTemporaryDir dir;
    QString path;

    Fixture()
    {
        storage::setProgramFolder(dir.path());
        path = people::actorFilmography().path(cardPosition);
        const storage::RecordLayout& layout = storage::filmographyLayout();
        storage::Record entry(layout);
        lumivo::bench::writeArchive(path, entryCount, [&](qint64 k) {
            entry.setAt(0, QString::number(1930 + k % 90));
            entry.setAt(1, QStringLiteral("Un film dal titolo piuttosto lungo numero %1").arg(k));
            entry.setAt(2, QStringLiteral("Commedia all'italiana"));
            entry.setAt(3, QStringLiteral("Federico Fellini"));
            entry.setAt(4, QStringLiteral("%1 min").arg(80 + k % 100));
            return entry.encode();
        });
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

using lumivo::bench::Clock;

// The baseline keeps the bytes it reads, as the list does.
void RawRead(benchmark::State& state)
{
    const QString path = fixture().path;
    qint64 bytes = 0;
    Clock clock;
    for (auto _ : state) {
        clock.begin();
        bytes += lumivo::bench::readWhole(path);
        clock.end(state);
    }
    state.SetBytesProcessed(bytes);
}

void RawReadStreamed(benchmark::State& state)
{
    const QString path = fixture().path;
    qint64 bytes = 0;
    Clock clock;
    for (auto _ : state) {
        clock.begin();
        bytes += lumivo::bench::readStreamed(path);
        clock.end(state);
    }
    state.SetBytesProcessed(bytes);
}

void OpenFilmography(benchmark::State& state)
{
    fixture();
    // No message is expected; one would be a failure of the benchmark.
    bool warned = false;
    ui::Messages::setResponder([&](const ui::MessageRequest&) {
        warned = true;
        return ui::Answer::Ok;
    });
    people::FilmographyWindow window(people::actorFilmography(), QStringLiteral("Marcello Mastroianni"), cardPosition);
    Clock clock;
    for (auto _ : state) {
        clock.begin();
        window.show(); // reads the file and lays out the list
        window.list()->doItemsLayout();
        clock.end(state);
        if (window.list()->model()->rowCount() != entryCount || warned) {
            state.SkipWithError("the filmography was not listed whole");
            break;
        }
        state.PauseTiming();
        window.hide();
        state.ResumeTiming();
    }
    ui::Messages::setResponder({});
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (const QByteArray n = qgetenv("LUMIVO_BENCH_ENTRIES"); !n.isEmpty())
        entryCount = n.toLongLong();
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--entries=", 10) == 0)
            entryCount = std::atoll(argv[i] + 10);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    if (lumivo::bench::smallRun())
        entryCount = 1000;
    if (entryCount < 1)
        entryCount = 1;

    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    fixture();
    // The baseline first, so that the table shows each ratio.
    for (auto* b : {benchmark::RegisterBenchmark("RawRead", RawRead),
                    benchmark::RegisterBenchmark("RawReadStreamed", RawReadStreamed),
                    benchmark::RegisterBenchmark("OpenFilmography", OpenFilmography)}) {
        b->Unit(benchmark::kMillisecond)->UseManualTime();
        if (lumivo::bench::smallRun())
            b->Iterations(1);
    }
    lumivo::bench::RatioReporter reporter;
    reporter.show("RawReadStreamed", "RawRead");
    reporter.show("OpenFilmography", "RawRead");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    if (const double raw = reporter.median("RawRead"); raw > 0) {
        std::printf("\n%lld entries, raw read %.2f ms (streamed through one buffer: %.2f ms), medians\n",
                    static_cast<long long>(entryCount), raw * 1e3, reporter.median("RawReadStreamed") * 1e3);
        lumivo::bench::printGoals(reporter, {{"OpenFilmography / raw read", "OpenFilmography", "RawRead", 2}});
    }
    return 0;
}
