// Opening a filmography of 100,000 entries (LUMIVO_BENCH_CARDS or --cards=N
// for another size: a filmography of as many entries as the collection has
// cards; LUMIVO_BENCH_ENTRIES or --entries=N say the same), beside a raw read of
// the same file in the same run. Above 100,000 entries the run measures
// 100,000 as well; LUMIVO_BENCH_SMALL=1 keeps 1,000 and runs each benchmark
// once. At each size:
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
// the goal (median and range of the ratios over five interleaved repetitions,
// or --benchmark_repetitions=N) follows the table. The run first checks that
// the free memory holds the files and the lists, so that the page cache stays
// warm.
#include "people/Filmografia.h"
#include "people/FilmographyDescriptors.h"
#include "storage/CardLayouts.h"
#include "storage/ProgramFolder.h"
#include "storage/RecordLayout.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QListView>
#include <QTemporaryDir>

#include "BenchFixtures.h"
#include "BenchSizes.h"
#include "MillionCards.h"
#include "Ratios.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

std::vector<qint64> sizes {100000};

// The actor on card 7 has the filmography of the first size, the one on card
// 8 that of the next.
constexpr qint64 firstCardPosition = 7;

struct Fixture {
    QTemporaryDir dir;
    std::map<qint64, qint64> cardOf; // entries -> the actor's card
    std::map<qint64, QString> pathOf; // entries -> the filmography file

    Fixture()
    {
        storage::setProgramFolder(dir.path());
        qint64 card = firstCardPosition;
        for (const qint64 n : sizes) {
            cardOf[n] = card;
            pathOf[n] = people::actorFilmography().path(card);
            write(pathOf[n], n);
            ++card;
        }
    }

    static void write(const QString& path, qint64 entryCount)
    {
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
    const QString path = fixture().pathOf.at(state.range(0));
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
    const QString path = fixture().pathOf.at(state.range(0));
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
    const qint64 entryCount = state.range(0);
    const qint64 cardPosition = fixture().cardOf.at(entryCount);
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
        // Closed as the user closes it, which lets go of the list: hiding it
        // alone would keep the last list alive while the next one is read,
        // twice the memory a user's window ever holds.
        state.PauseTiming();
        window.reject();
        state.ResumeTiming();
    }
    ui::Messages::setResponder({});
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qint64 entryCount = lumivo::bench::benchCards(argc, argv);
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
    sizes = lumivo::bench::growingSizes(std::max<qint64>(1, entryCount));
    lumivo::bench::RepeatedArgs args(argc, argv);

    QApplication app(args.argc(), args.argv());
    benchmark::Initialize(&args.argc(), args.argv());
    if (benchmark::ReportUnrecognizedArguments(args.argc(), args.argv()))
        return 1;
    // Written and read once before any timing. The run holds a raw read's copy
    // or a list of the largest file at a time, each about the file's size.
    QStringList files;
    for (const auto& [n, path] : fixture().pathOf)
        files << path;
    if (!lumivo::bench::enoughMemoryFor(files, 3 * QFileInfo(fixture().pathOf.at(sizes.back())).size() + (256 << 20)))
        return 1;
    // The baseline first, so that the table shows each ratio.
    for (auto* b : {benchmark::RegisterBenchmark("RawRead", RawRead),
                    benchmark::RegisterBenchmark("RawReadStreamed", RawReadStreamed),
                    benchmark::RegisterBenchmark("OpenFilmography", OpenFilmography)}) {
        for (const qint64 n : sizes)
            b->Arg(n);
        b->Unit(benchmark::kMillisecond)->UseManualTime();
        if (lumivo::bench::smallRun())
            b->Iterations(1);
    }
    lumivo::bench::RatioReporter reporter;
    std::vector<lumivo::bench::Goal> goals;
    for (const qint64 n : sizes) {
        std::string at = "/";
        at += std::to_string(n);
        reporter.show("RawReadStreamed" + at, "RawRead" + at);
        reporter.show("OpenFilmography" + at, "RawRead" + at);
        goals.push_back(
            {std::to_string(n) + " entries: OpenFilmography / raw read", "OpenFilmography" + at, "RawRead" + at, 2});
    }
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\n");
    for (const qint64 n : sizes) {
        std::string at = "/";
        at += std::to_string(n);
        std::printf("%lld entries, raw read %.2f ms (streamed through one buffer: %.2f ms), medians\n",
                    static_cast<long long>(n), reporter.median("RawRead" + at) * 1e3,
                    reporter.median("RawReadStreamed" + at) * 1e3);
    }
    lumivo::bench::printGoals(reporter, goals);
    return 0;
}
