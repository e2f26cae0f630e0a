// Loans on a collection of 100,000 cards with 20,000 loan records, 2,000 of
// them still open (LUMIVO_BENCH_SMALL=1 keeps 1,000 cards, 200 records, 20
// open), each measured beside its baseline in the same run:
//
//  - BrowseStep: one step forward in the DVD editor on the same collection
//    without a loans file: the baseline of the band.
//  - BrowseStepWithBand: the same step over lent cards, each showing its band
//    (goal: <= 1.2x BrowseStep).
//  - RawLoansRead: the loans file's bytes once, then one positioned read of
//    each lent card in the collection: the baseline of the list.
//  - OpenLoansList: "Prestiti in corso" opened: the window built, the loans
//    read, every lent card's title read, the list made and laid out
//    (goal: <= 2x RawLoansRead).
//
// Each reports its ratio to its baseline as the counter "x_raw"; a summary
// with the goals (median and range of the ratios over
// --benchmark_repetitions=N) follows the table.
#include "dvd/DVD.h"
#include "dvd/LoanBand.h"
#include "dvd/PrestitiInCorso.h"
#include "storage/CardLayouts.h"
#include "storage/Loans.h"
#include "storage/ProgramFolder.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QTemporaryDir>

#include "BenchFixtures.h"
#include "BenchSizes.h"
#include "Ratios.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

qint64 cardCount = 100000;
qint64 loanCount = 20000;
qint64 openCount = 2000;

struct Fixture {
    QTemporaryDir dir;
    QString lent; // the collection with loans
    QString plain; // the same cards, no loans file
    std::vector<qint64> lentCards;

    Fixture()
    {
        storage::setProgramFolder(dir.path());
        lent = storage::programPath(QStringLiteral("Western.dvd"));
        plain = storage::programPath(QStringLiteral("Senza prestiti.dvd"));
        const storage::RecordLayout& layout = storage::dvdCardLayout();
        storage::Record card(layout);
        const auto cardBytes = [&](qint64 k) {
            card.setValue(QStringLiteral("txtTitolo"), QStringLiteral("Un film dal titolo piuttosto lungo %1").arg(k));
            card.setValue(QStringLiteral("txtRegista"), QStringLiteral("Regista %1").arg(k % 997));
            card.setValue(QStringLiteral("txtCast"), QStringLiteral("Attore uno, attore due, attore tre"));
            card.setValue(QStringLiteral("txtNote"), QStringLiteral("Una nota di media lunghezza sulla scheda"));
            return card.encode();
        };
        lumivo::bench::writeArchive(lent, cardCount, cardBytes);
        lumivo::bench::writeArchive(plain, cardCount, cardBytes);

        // The open loans are of the first cards, so that every browse step from
        // the first card shows a band; the returned ones are spread over the rest.
        const qint64 returned = loanCount - openCount;
        storage::Loan loan;
        loan.borrower = QStringLiteral("Anna Maria Rossi");
        loan.dueOn = QStringLiteral("31/12/2026");
        lumivo::bench::writeArchive(storage::loansPath(lent), loanCount, [&](qint64 i) {
            if (i < returned) {
                loan.card = lumivo::bench::visited(cardCount, int(i));
                loan.lentOn = QStringLiteral("01/02/2025");
                loan.returnedOn = QStringLiteral("01/03/2025");
                loan.note = QStringLiteral("Restituito in buono stato");
            } else {
                loan.card = i - returned + 1;
                loan.lentOn = QStringLiteral("01/02/2026");
                loan.returnedOn.clear();
                loan.note.clear();
                lentCards.push_back(loan.card);
            }
            return loan.toRecord().encode();
        });
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

using lumivo::bench::Clock;

// Steps forward over the first openCount cards of `path`, back to the first
// (untimed) at the end of that run.
void browse(benchmark::State& state, const QString& path, bool band)
{
    fixture();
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

void BrowseStep(benchmark::State& state) { browse(state, fixture().plain, false); }
void BrowseStepWithBand(benchmark::State& state) { browse(state, fixture().lent, true); }

void RawLoansRead(benchmark::State& state)
{
    const Fixture& f = fixture();
    const qint64 size = storage::dvdCardLayout().recordSize();
    QByteArray card(size, Qt::Uninitialized);
    Clock clock;
    for (auto _ : state) {
        clock.begin();
        lumivo::bench::readWhole(storage::loansPath(f.lent));
        QFile cards(f.lent);
        cards.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        for (const qint64 k : f.lentCards) {
            cards.seek((k - 1) * size);
            cards.read(card.data(), size);
        }
        benchmark::DoNotOptimize(card.constData());
        clock.end(state);
    }
}

void OpenLoansList(benchmark::State& state)
{
    const Fixture& f = fixture();
    storage::LoanToday::set(QDate(2026, 3, 15));
    bool warned = false;
    ui::Messages::setResponder([&](const ui::MessageRequest&) {
        warned = true;
        return ui::Answer::Ok;
    });
    Clock clock;
    for (auto _ : state) {
        clock.begin();
        dvd::TfrmPrestitiInCorso window(f.lent, nullptr);
        const bool loaded = window.load();
        window.list()->doItemsLayout();
        clock.end(state);
        if (!loaded || warned || window.list()->model()->rowCount() != openCount)
            state.SkipWithError("the open loans were not listed whole");
    }
    ui::Messages::setResponder({});
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (lumivo::bench::smallRun()) {
        cardCount = 1000;
        loanCount = 200;
        openCount = 20;
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    fixture();
    // Each baseline runs before what is measured against it.
    std::vector<benchmark::internal::Benchmark*> all {
        benchmark::RegisterBenchmark("BrowseStep", BrowseStep),
        benchmark::RegisterBenchmark("BrowseStepWithBand", BrowseStepWithBand),
        benchmark::RegisterBenchmark("RawLoansRead", RawLoansRead),
        benchmark::RegisterBenchmark("OpenLoansList", OpenLoansList),
    };
    for (auto* b : all) {
        b->Unit(benchmark::kMillisecond)->UseManualTime();
        if (lumivo::bench::smallRun())
            b->Iterations(1);
    }
    lumivo::bench::RatioReporter reporter;
    reporter.show("BrowseStepWithBand", "BrowseStep");
    reporter.show("OpenLoansList", "RawLoansRead");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\n%lld cards, %lld loan records, %lld open\n", static_cast<long long>(cardCount),
                static_cast<long long>(loanCount), static_cast<long long>(openCount));
    lumivo::bench::printGoals(
        reporter, {{"BrowseStepWithBand / browse step without loans", "BrowseStepWithBand", "BrowseStep", 1.2},
                   {"OpenLoansList / raw read of loans and lent cards", "OpenLoansList", "RawLoansRead", 2}});
    return 0;
}
