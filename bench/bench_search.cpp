// The search windows on a DVD collection of 100,000 cards (LUMIVO_BENCH_CARDS or
// --cards=N for another size; LUMIVO_BENCH_SMALL=1 keeps 1,000 and runs each
// benchmark once), each beside a raw read of the same file in the same run:
//
//  - RawRead: the file's bytes once, through one buffer: the baseline.
//  - SearchOneKey: "Cerca" with one key that few cards hold (goal: <= 2x).
//  - SearchEveryBoxEmpty: "Cerca" with every box empty, every card listed,
//    sorted and shown (goal: <= 2x).
//  - DoubleClickLast: the double-click on the last line of the full list, which
//    reads the one card the line names (goal: <= 2x).
//
// Each reports its ratio to the raw read as the counter "x_raw"; a summary with
// the goals follows the table.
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

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>

namespace {

qint64 cardCount = 100000;

struct Fixture {
    QTemporaryDir dir;
    QString path;
    int rareCards = 0;

    Fixture()
    {
        storage::setProgramFolder(dir.path());
        path = storage::programPath(QStringLiteral("Bench.dvd"));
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
        lumivo::bench::writeArchive(path, cardCount, [&](qint64 k) {
            QString title;
            for (int w = 0, n = 2 + pick(5); w < n; ++w)
                title += QString::fromUtf8(words[pick(24)]) + QLatin1Char(' ');
            title += QString::number(k);
            if (k % 10007 == 5003) {
                title += QStringLiteral(" (edizione RARA)");
                ++rareCards;
            }
            card.setValue(QStringLiteral("txtTitolo"), title);
            card.setValue(QStringLiteral("txtRegista"), QString::fromUtf8(names[pick(12)]));
            card.setValue(QStringLiteral("txtProtagonista"), QString::fromUtf8(names[pick(12)]));
            card.setValue(QStringLiteral("txtAnno"), QString::number(1930 + pick(90)));
            return card.encode();
        });
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

using lumivo::bench::Clock;
lumivo::bench::Ratios ratios("RawRead");

void report(benchmark::State& state, const char* name, const Clock& clock) { ratios.report(state, name, clock); }

storage::Archive benchArchive() { return storage::Archive::dvdCollection(fixture().path, QStringLiteral("Bench")); }

void RawRead(benchmark::State& state)
{
    const QString path = fixture().path;
    qint64 bytes = 0;
    Clock clock;
    for (auto _ : state) {
        clock.begin();
        bytes += lumivo::bench::readStreamed(path);
        clock.end();
    }
    state.SetBytesProcessed(bytes);
    report(state, "RawRead", clock);
}

void runSearch(benchmark::State& state, const char* name, const QString& titleKey, qsizetype expected)
{
    editor::SearchWindow window(dvd::dvdSearchDescriptor(), benchArchive(), nullptr);
    window.box(QStringLiteral("txtTitolo"))->setText(titleKey);
    Clock clock;
    for (auto _ : state) {
        clock.begin();
        window.btnCercaClick();
        clock.end();
        if (window.lineCount() != expected)
            state.SkipWithError("unexpected number of lines");
    }
    state.counters["lines"] = double(window.lineCount());
    report(state, name, clock);
}

void SearchOneKey(benchmark::State& state)
{
    runSearch(state, "SearchOneKey", QStringLiteral("rara"), fixture().rareCards);
}

void SearchEveryBoxEmpty(benchmark::State& state) { runSearch(state, "SearchEveryBoxEmpty", QString(), cardCount); }

void DoubleClickLast(benchmark::State& state)
{
    editor::SearchWindow window(dvd::dvdSearchDescriptor(), benchArchive(), nullptr);
    Clock clock;
    for (auto _ : state) {
        state.PauseTiming();
        window.btnCercaClick();
        QListView* list = window.resultList();
        list->selectionModel()->select(list->model()->index(int(window.lineCount()) - 1, 0),
                                       QItemSelectionModel::ClearAndSelect);
        state.ResumeTiming();
        clock.begin();
        window.lstRecordsDblClick();
        clock.end();
    }
    report(state, "DoubleClickLast", clock);
}

void summary()
{
    const double raw = ratios.baseline();
    if (raw <= 0)
        return;
    std::printf("\n%lld cards, raw read %.1f ms\n", static_cast<long long>(cardCount), raw * 1e3);
    const struct {
        const char* name;
        double goal;
    } rows[] = {{"SearchOneKey", 2}, {"SearchEveryBoxEmpty", 2}, {"DoubleClickLast", 2}};
    for (const auto& row : rows) {
        const double each = ratios.seconds(row.name);
        if (each <= 0)
            continue;
        const double ratio = each / raw;
        std::printf("%-22s %8.1f ms  %5.2fx raw read  (goal <= %.0fx: %s)\n", row.name, each * 1e3, ratio, row.goal,
                    ratio <= row.goal ? "met" : "NOT met");
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (const QByteArray n = qgetenv("LUMIVO_BENCH_CARDS"); !n.isEmpty())
        cardCount = n.toLongLong();
    // --cards=N, taken out before the benchmark library reads the rest.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--cards=", 8) == 0)
            cardCount = std::atoll(argv[i] + 8);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    if (lumivo::bench::smallRun())
        cardCount = 1000;
    if (cardCount < 1)
        cardCount = 1;

    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    fixture(); // laid down before any timing
    // Registered in this order so that the baseline runs first.
    for (auto* b :
         {benchmark::RegisterBenchmark("RawRead", RawRead), benchmark::RegisterBenchmark("SearchOneKey", SearchOneKey),
          benchmark::RegisterBenchmark("SearchEveryBoxEmpty", SearchEveryBoxEmpty),
          benchmark::RegisterBenchmark("DoubleClickLast", DoubleClickLast)}) {
        b->Unit(benchmark::kMillisecond);
        if (lumivo::bench::smallRun())
            b->Iterations(1);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    summary();
    return 0;
}
