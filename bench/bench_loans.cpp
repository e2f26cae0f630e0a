// Loans on a collection of 100,000 cards (LUMIVO_BENCH_CARDS or --cards=N for
// another size) of which a fifth have a loan record and one in fifty is still
// lent: at 100,000 cards, 20,000 records, 2,000 of them open. Above 100,000
// cards the run measures 100,000 as well, so that a step meant not to grow with
// the archive is compared with itself; LUMIVO_BENCH_SMALL=1 keeps 1,000 cards
// (200 records, 20 open) and runs each benchmark once. Each is measured beside
// its baseline in the same run, at each size:
//
//  - BrowseStep: one step forward in the DVD editor on the same collection
//    without a loans file: the baseline of the band.
//  - BrowseStepWithBand: the same step over lent cards, each showing its band
//    (goal: <= 1.2x BrowseStep; at the larger size, also <= 1.2x the same step
//    at 100,000 cards: the step does not grow with the archive).
//  - RawLoansRead: the loans file's bytes once, then one positioned read of
//    each lent card in the collection: the baseline of the list.
//  - OpenLoansList: "Prestiti in corso" opened: the window built, the loans
//    read, every lent card's title read, the list made and laid out
//    (goal: <= 2x RawLoansRead).
//  - RawLoansReadSpread, OpenLoansListSpread: the same on the same cards with
//    the open loans spread over the file, no two lent cards next to each
//    other, as a real collection lends them (goal: <= 2x).
//
// Each reports its ratio to its baseline as the counter "x_raw"; a summary
// with the goals (median and range of the ratios over five interleaved
// repetitions, or --benchmark_repetitions=N) follows the table. From 100,000
// cards on the collection is kept in the benchmark cache (MillionCards.h) and
// linked in under both names; the run first checks that the free memory holds
// what it reads, so that the page cache stays warm.
#include "dvd/DVD.h"
#include "dvd/LoanBand.h"
#include "dvd/PrestitiInCorso.h"
#include "storage/CardLayouts.h"
#include "storage/Loans.h"
#include "storage/ProgramFolder.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QTemporaryDir>

#include "BenchFixtures.h"
#include "BenchSizes.h"
#include "MillionCards.h"
#include "Ratios.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace {

// Raise whenever the cards below come out other than they did: a cached
// archive of an older version is then never used.
const int generatorVersion = 1;

// The collection of n cards, its loans and the cards still lent.
struct Sized {
    qint64 cards = 0;
    qint64 loans = 0; // a fifth of the cards
    qint64 open = 0; // one card in fifty
    QString lent; // the collection with loans
    QString plain; // the same cards, no loans file
    QString spread; // the same cards, the same loans, those still open spread over the file
    std::vector<qint64> lentCards;
    std::vector<qint64> spreadCards; // in file order

    Sized(const QString& folder, qint64 n) : cards(n), loans(n / 5), open(n / 50)
    {
        lent = QDir(folder).filePath(QStringLiteral("Western%1.dvd").arg(n));
        plain = QDir(folder).filePath(QStringLiteral("Senza prestiti %1.dvd").arg(n));
        const storage::RecordLayout& layout = storage::dvdCardLayout();
        storage::Record card(layout);
        const auto cardBytes = [&](qint64 k) {
            card.setValue(QStringLiteral("txtTitolo"), QStringLiteral("Un film dal titolo piuttosto lungo %1").arg(k));
            card.setValue(QStringLiteral("txtRegista"), QStringLiteral("Regista %1").arg(k % 997));
            card.setValue(QStringLiteral("txtCast"), QStringLiteral("Attore uno, attore due, attore tre"));
            card.setValue(QStringLiteral("txtNote"), QStringLiteral("Una nota di media lunghezza sulla scheda"));
            return card.encode();
        };
        lumivo::bench::archiveAt(lent, QStringLiteral("loans"), generatorVersion, cards, layout.recordSize(),
                                 cardBytes);
        lumivo::bench::linkArchive(lent, plain);
        spread = QDir(folder).filePath(QStringLiteral("Sparsi %1.dvd").arg(n));
        lumivo::bench::linkArchive(lent, spread);

        // The open loans of `lent` are of the first cards, so that every browse
        // step from the first card shows a band, and the list reads their titles
        // in long runs. Those of `spread` lie wherever the visited cards fall,
        // as a real collection's do: no two next to each other, one read each.
        // The returned ones are spread over the whole file in both.
        lentCards = writeLoans(lent, [](qint64 k) { return k + 1; });
        spreadCards = writeLoans(spread, [this](qint64 k) { return lumivo::bench::visited(cards, int(k)); });
        std::sort(spreadCards.begin(), spreadCards.end());
    }

    // The loans file of `collection`: the returned loans first, then the open
    // ones, the k-th of them (0-based) of card openCard(k). Returns those cards.
    std::vector<qint64> writeLoans(const QString& collection, const std::function<qint64(qint64)>& openCard) const
    {
        const qint64 returned = loans - open;
        std::vector<qint64> out;
        storage::Loan loan;
        loan.borrower = QStringLiteral("Anna Maria Rossi");
        loan.dueOn = QStringLiteral("31/12/2026");
        lumivo::bench::writeArchive(storage::loansPath(collection), loans, [&](qint64 i) {
            if (i < returned) {
                loan.card = lumivo::bench::visited(cards, int(i));
                loan.lentOn = QStringLiteral("01/02/2025");
                loan.returnedOn = QStringLiteral("01/03/2025");
                loan.note = QStringLiteral("Restituito in buono stato");
            } else {
                loan.card = openCard(i - returned);
                loan.lentOn = QStringLiteral("01/02/2026");
                loan.returnedOn.clear();
                loan.note.clear();
                out.push_back(loan.card);
            }
            return loan.toRecord().encode();
        });
        return out;
    }
};

std::vector<qint64> sizes {100000};

struct Fixture {
    QTemporaryDir dir;
    std::map<qint64, std::unique_ptr<Sized>> bySize;

    Fixture()
    {
        storage::setProgramFolder(dir.path());
        for (const qint64 n : sizes)
            bySize[n] = std::make_unique<Sized>(dir.path(), n);
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

const Sized& sized(const benchmark::State& state) { return *fixture().bySize.at(state.range(0)); }

using lumivo::bench::Clock;

// Steps forward over the lent cards at the head of `path`, back to the first
// (untimed) at the end of that run.
void browse(benchmark::State& state, const QString& path, qint64 openCount, bool band)
{
    storage::LoanToday::set(QDate(2026, 3, 15));
    TfrmDVD editor;
    editor.show();
    editor.openCollection(path, QFileInfo(path).completeBaseName());
    editor.cmdPrimoClick();
    Clock clock;
    for (auto _ : state) {
        clock.begin();
        editor.cmdAvantiClick();
        clock.end(state);
        const qint64 at = editor.positionLabel()->text().toLongLong();
        if (editor.loanBand()->isVisible() != band) {
            state.SkipWithError("the band is not as expected");
            break;
        }
        if (at >= openCount) {
            state.PauseTiming();
            editor.cmdPrimoClick();
            state.ResumeTiming();
        }
    }
}

void BrowseStep(benchmark::State& state) { browse(state, sized(state).plain, sized(state).open, false); }
void BrowseStepWithBand(benchmark::State& state) { browse(state, sized(state).lent, sized(state).open, true); }

// The loans file read whole, then each of `lentCards` read with one positioned read.
void rawLoansRead(benchmark::State& state, const QString& collection, const std::vector<qint64>& lentCards)
{
    const qint64 size = storage::dvdCardLayout().recordSize();
    QByteArray card(size, Qt::Uninitialized);
    Clock clock;
    for (auto _ : state) {
        clock.begin();
        lumivo::bench::readWhole(storage::loansPath(collection));
        QFile cards(collection);
        cards.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        for (const qint64 k : lentCards) {
            cards.seek((k - 1) * size);
            cards.read(card.data(), size);
        }
        benchmark::DoNotOptimize(card.constData());
        clock.end(state);
    }
}

void openLoansList(benchmark::State& state, const QString& collection, qint64 open)
{
    storage::LoanToday::set(QDate(2026, 3, 15));
    bool warned = false;
    ui::Messages::setResponder([&](const ui::MessageRequest&) {
        warned = true;
        return ui::Answer::Ok;
    });
    Clock clock;
    for (auto _ : state) {
        clock.begin();
        dvd::TfrmPrestitiInCorso window(collection, nullptr);
        const bool loaded = window.load();
        window.list()->doItemsLayout();
        clock.end(state);
        if (!loaded || warned || window.list()->model()->rowCount() != open)
            state.SkipWithError("the open loans were not listed whole");
    }
    ui::Messages::setResponder({});
}

void RawLoansRead(benchmark::State& state) { rawLoansRead(state, sized(state).lent, sized(state).lentCards); }
void OpenLoansList(benchmark::State& state) { openLoansList(state, sized(state).lent, sized(state).open); }
void RawLoansReadSpread(benchmark::State& state) { rawLoansRead(state, sized(state).spread, sized(state).spreadCards); }
void OpenLoansListSpread(benchmark::State& state) { openLoansList(state, sized(state).spread, sized(state).open); }

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const qint64 cardCount = lumivo::bench::benchCards(argc, argv);
    sizes = lumivo::bench::growingSizes(cardCount);
    lumivo::bench::RepeatedArgs args(argc, argv);
    QApplication app(args.argc(), args.argv());
    benchmark::Initialize(&args.argc(), args.argv());
    if (benchmark::ReportUnrecognizedArguments(args.argc(), args.argv()))
        return 1;
    // Laid down (or found in the cache) and read once before any timing. The
    // run holds an editor and a list of open loans at a time, beside the
    // program itself.
    QStringList read;
    for (const auto& [n, each] : fixture().bySize)
        read << each->lent << storage::loansPath(each->lent) << storage::loansPath(each->spread);
    if (!lumivo::bench::enoughMemoryFor(read, cardCount * 200 + (256 << 20)))
        return 1;
    // Each baseline runs before what is measured against it.
    for (auto* b : {benchmark::RegisterBenchmark("BrowseStep", BrowseStep),
                    benchmark::RegisterBenchmark("BrowseStepWithBand", BrowseStepWithBand),
                    benchmark::RegisterBenchmark("RawLoansRead", RawLoansRead),
                    benchmark::RegisterBenchmark("OpenLoansList", OpenLoansList),
                    benchmark::RegisterBenchmark("RawLoansReadSpread", RawLoansReadSpread),
                    benchmark::RegisterBenchmark("OpenLoansListSpread", OpenLoansListSpread)}) {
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
        reporter.show("BrowseStepWithBand" + at, "BrowseStep" + at);
        reporter.show("OpenLoansList" + at, "RawLoansRead" + at);
        reporter.show("OpenLoansListSpread" + at, "RawLoansReadSpread" + at);
        goals.push_back({std::to_string(n) + " cards: BrowseStepWithBand / browse step without loans",
                         "BrowseStepWithBand" + at, "BrowseStep" + at, 1.2});
        goals.push_back({std::to_string(n) + " cards: OpenLoansList / raw read of loans and lent cards",
                         "OpenLoansList" + at, "RawLoansRead" + at, 2});
        goals.push_back({std::to_string(n) + " cards: OpenLoansListSpread / raw read, lent cards spread",
                         "OpenLoansListSpread" + at, "RawLoansReadSpread" + at, 2});
    }
    if (sizes.size() > 1) {
        const std::string small = std::to_string(sizes.front());
        const std::string large = std::to_string(sizes.back());
        goals.push_back({"BrowseStepWithBand, " + large + " cards / " + small + " cards", "BrowseStepWithBand/" + large,
                         "BrowseStepWithBand/" + small, 1.2});
    }
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\n");
    for (const auto& [n, each] : fixture().bySize)
        std::printf("%lld cards, %lld loan records, %lld open; browse step with the band %.3f ms (median)\n",
                    static_cast<long long>(n), static_cast<long long>(each->loans), static_cast<long long>(each->open),
                    reporter.median("BrowseStepWithBand/" + std::to_string(n)) * 1e3);
    lumivo::bench::printGoals(reporter, goals);
    return 0;
}
