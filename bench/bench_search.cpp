// The search windows on a DVD collection of 100,000 cards (LUMIVO_BENCH_CARDS or
// --cards=N for another size; LUMIVO_BENCH_SMALL=1 keeps 1,000 and runs each
// benchmark once), each beside a raw read of the same file in the same run:
//
//  - RawRead: the file's bytes once, through one buffer: the baseline.
//  - SearchOneKey: "Cerca" with one key that few cards hold (goal: <= 2x).
//  - SearchEveryBoxEmpty: "Cerca" with every box empty, every card listed,
//    sorted and shown (goal: <= 2x).
//  - DoubleClickLast: the double-click on the last line of the full list, which
//    reads the one card the line names and closes the window (goal: <= 2x).
//    The full search before each double-click is not timed, so the figure is
//    the double-click alone; since the library would repeat that search until
//    the double-clicks filled its minimum time, it runs a set number of them.
//
// Each reports its ratio to the raw read as the counter "x_raw"; a summary with
// the goals (median and range of the ratios over five interleaved repetitions,
// or --benchmark_repetitions=N) follows the table, then the peak resident
// memory of one search that lists every card (goal at a million cards: <= 200
// MB). From 100,000 cards on the archive is kept in the benchmark cache
// (MillionCards.h) and reused; the run first checks that the free memory holds
// it, so that the page cache stays warm.
#include "dvd/DvdSearch.h"
#include "editor/SearchWindow.h"
#include "storage/CardLayouts.h"
#include "storage/ProgramFolder.h"
#include "storage/RecordLayout.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>

#include "BenchFixtures.h"
#include "BenchSizes.h"
#include "MillionCards.h"
#include "Ratios.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <random>
#include <vector>

namespace {

qint64 cardCount = 100000;
const int doubleClicks = 20;

// The cards, in file order: titles of a few words and the card's number, one
// card in 10,007 with a rare word in its title.
bool rareCard(qint64 k) { return k % 10007 == 5003; }

// Raise whenever the cards below come out other than they did: a cached
// archive of an older version is then never used.
const int generatorVersion = 1;

// From this size on the archive is kept in the cache folder between runs;
// smaller ones are written afresh in the run's own folder in a moment.
const qint64 cachedFrom = 100000;

struct Fixture {
    QTemporaryDir dir;
    QString path;
    qint64 rareCards = 0;

    Fixture()
    {
        storage::setProgramFolder(dir.path());
        const storage::RecordLayout& layout = storage::dvdCardLayout();
        const char* words[] = {"Il",      "La",      "notte", "di",     "sole",     "ultimo", "viaggio", "cuore",
                               "città",   "perduta", "amore", "guerra", "tempo",    "mare",   "strada",  "ombra",
                               "ritorno", "segreto", "vento", "fuoco",  "silenzio", "estate", "inverno", "è"};
        const char* names[] = {"Federico Fellini",   "Sergio Leone",      "Sophia Loren", "Marcello Mastroianni",
                               "Anna Magnani",       "Vittorio De Sica",  "Monica Vitti", "Michelangelo Antonioni",
                               "Gian Maria Volonté", "Claudia Cardinale", "Totò",         "Luchino Visconti"};
        std::mt19937 random(20261215);
        auto pick = [&](int n) { return int(random() % unsigned(n)); };
        storage::Record card(layout);
        for (int i = 0; i < layout.fieldCount(); ++i)
            card.setAt(i, QStringLiteral("Testo di riempimento del campo %1, con qualche parola in più. ")
                              .arg(i)
                              .repeated(6)
                              .left(layout.capacity(i) * 3 / 4));
        const auto makeCard = [&](qint64 k) {
            QString title;
            for (int w = 0, n = 2 + pick(5); w < n; ++w)
                title += QString::fromUtf8(words[pick(24)]) + QLatin1Char(' ');
            title += QString::number(k);
            if (rareCard(k))
                title += QStringLiteral(" (edizione RARA)");
            card.setValue(QStringLiteral("txtTitolo"), title);
            card.setValue(QStringLiteral("txtRegista"), QString::fromUtf8(names[pick(12)]));
            card.setValue(QStringLiteral("txtProtagonista"), QString::fromUtf8(names[pick(12)]));
            card.setValue(QStringLiteral("txtAnno"), QString::number(1930 + pick(90)));
            return card.encode();
        };
        if (cardCount >= cachedFrom) {
            path = lumivo::bench::cachedArchive(QStringLiteral("search"), generatorVersion, cardCount,
                                                layout.recordSize(), makeCard);
        } else {
            path = storage::programPath(QStringLiteral("Bench.dvd"));
            lumivo::bench::writeArchive(path, cardCount, makeCard);
        }
        for (qint64 k = 0; k < cardCount; ++k)
            rareCards += rareCard(k) ? 1 : 0;
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

using lumivo::bench::Clock;

storage::Archive benchArchive() { return storage::Archive::dvdCollection(fixture().path, QStringLiteral("Bench")); }

void RawRead(benchmark::State& state)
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

void runSearch(benchmark::State& state, const QString& titleKey, qsizetype expected)
{
    editor::SearchWindow window(dvd::dvdSearchDescriptor(), benchArchive(), nullptr);
    window.box(QStringLiteral("txtTitolo"))->setText(titleKey);
    Clock clock;
    for (auto _ : state) {
        clock.begin();
        window.btnCercaClick();
        clock.end(state);
        if (window.lineCount() != expected)
            state.SkipWithError("unexpected number of lines");
    }
    state.counters["lines"] = double(window.lineCount());
}

void SearchOneKey(benchmark::State& state) { runSearch(state, QStringLiteral("rara"), fixture().rareCards); }

void SearchEveryBoxEmpty(benchmark::State& state) { runSearch(state, QString(), cardCount); }

// The double-click closes the window, which empties its list: each iteration
// shows the window again and searches anew, untimed, so that every one times
// the same double-click.
void DoubleClickLast(benchmark::State& state)
{
    editor::SearchWindow window(dvd::dvdSearchDescriptor(), benchArchive(), nullptr);
    Clock clock;
    for (auto _ : state) {
        state.PauseTiming();
        window.show();
        window.btnCercaClick();
        QListView* list = window.resultList();
        list->selectionModel()->select(list->model()->index(int(window.lineCount()) - 1, 0),
                                       QItemSelectionModel::ClearAndSelect);
        if (window.lineCount() != cardCount || window.selectedLine() != cardCount - 1) {
            state.SkipWithError("the last line of the full list is not chosen");
            break;
        }
        state.ResumeTiming();
        clock.begin();
        window.lstRecordsDblClick();
        clock.end(state);
    }
}

// One search with every box empty, every card listed and shown, its peak of
// the resident set measured from what was resident before it where the system
// allows it. The list of a million cards is held to 200 MB.
void printPeakMemory()
{
    editor::SearchWindow window(dvd::dvdSearchDescriptor(), benchArchive(), nullptr);
    const bool reset = lumivo::bench::resetPeakMemory();
    const std::optional<qint64> before = lumivo::bench::procKiB("/proc/self/status", "VmRSS");
    window.btnCercaClick();
    const std::optional<qint64> peak = lumivo::bench::procKiB("/proc/self/status", "VmHWM");
    if (!before || !peak) {
        std::printf("peak resident memory: not told by this system\n");
        return;
    }
    std::printf("peak resident memory with all %lld cards listed: %.1f MiB (%.1f MiB resident before; %s)",
                static_cast<long long>(window.lineCount()), double(*peak) / 1024, double(*before) / 1024,
                reset ? "peak measured from then" : "peak of the whole run, fixture included");
    if (cardCount == 1000000)
        std::printf("  goal <= 200 MB: %s", double(*peak) * 1024 <= 200e6 ? "met" : "NOT met");
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (const QByteArray n = qgetenv("LUMIVO_BENCH_CARDS"); !n.isEmpty())
        cardCount = n.toLongLong();
    // --cards=N, taken out before the benchmark library reads the rest; five
    // interleaved repetitions unless the command line asks for others.
    std::vector<char*> args;
    bool repetitionsGiven = false;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && std::strncmp(argv[i], "--cards=", 8) == 0) {
            cardCount = std::atoll(argv[i] + 8);
            continue;
        }
        if (std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0)
            repetitionsGiven = true;
        args.push_back(argv[i]);
    }
    char repetitions[] = "--benchmark_repetitions=5";
    char interleaved[] = "--benchmark_enable_random_interleaving=true";
    if (!repetitionsGiven && !lumivo::bench::smallRun()) {
        args.push_back(repetitions);
        args.push_back(interleaved);
    }
    argc = int(args.size());
    args.push_back(nullptr);
    argv = args.data();
    if (lumivo::bench::smallRun())
        cardCount = 1000;
    if (cardCount < 1)
        cardCount = 1;

    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Laid down (or found in the cache) and read once before any timing. The
    // run holds one full list at a time, under 200 bytes a card, beside the
    // program itself.
    if (!lumivo::bench::enoughMemoryFor(fixture().path, cardCount * 400 + (256 << 20)))
        return 1;
    // The baseline first, so that the table shows each ratio.
    for (auto* b :
         {benchmark::RegisterBenchmark("RawRead", RawRead), benchmark::RegisterBenchmark("SearchOneKey", SearchOneKey),
          benchmark::RegisterBenchmark("SearchEveryBoxEmpty", SearchEveryBoxEmpty),
          benchmark::RegisterBenchmark("DoubleClickLast", DoubleClickLast)->Iterations(doubleClicks)}) {
        b->Unit(benchmark::kMillisecond)->UseManualTime();
        if (lumivo::bench::smallRun())
            b->Iterations(1);
    }
    lumivo::bench::RatioReporter reporter;
    for (const char* name : {"SearchOneKey", "SearchEveryBoxEmpty", "DoubleClickLast"})
        reporter.show(name, "RawRead");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    if (const double raw = reporter.median("RawRead"); raw > 0) {
        std::printf("\n%lld cards, raw read %.1f ms (median)\n", static_cast<long long>(cardCount), raw * 1e3);
        lumivo::bench::printGoals(reporter, {{"SearchOneKey / raw read", "SearchOneKey", "RawRead", 2},
                                             {"SearchEveryBoxEmpty / raw read", "SearchEveryBoxEmpty", "RawRead", 2},
                                             {"DoubleClickLast / raw read", "DoubleClickLast", "RawRead", 2}});
    }
    printPeakMemory();
    return 0;
}
