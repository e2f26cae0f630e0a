// The statistics of a DVD collection of 100,000 cards (LUMIVO_BENCH_CARDS or
// --cards=N for another size, up to 1,000,000; LUMIVO_BENCH_SMALL=1 keeps 1,000
// and runs each benchmark once) beside a raw read of the same file in the same run:
//
//  - RawRead: the archive's bytes once, through one buffer: the baseline.
//  - Statistics: the whole count, as the statistics window makes it: the
//    cards by genre, decade and country, the directors and leading actors with
//    the most films, the totals of running time and price, and the loans out
//    now read from the collection's loans file (goal: <= 1.5x).
//
// The cards read like a real catalogue's: directors and actors from a pool of
// a few thousand names, a few of whom make far more films, now and then two of
// them; genres and countries with now and then a second one; years, running
// times and prices mostly readable, a few written otherwise or missing. One
// card in fifty has been lent, half of them given back.
//
// Each reports its ratio to the raw read as the counter "x_raw"; a summary with
// the goal (median and range of the ratios over --benchmark_repetitions=N)
// follows the table.
#include "output/core/CollectionStatistics.h"
#include "storage/CardLayouts.h"
#include "storage/Loans.h"
#include "storage/RecordLayout.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include "BenchFixtures.h"
#include "BenchSizes.h"
#include "MillionCards.h"
#include "Ratios.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

namespace {

qint64 cardCount = 100000;
const QDate today(2025, 6, 15);

struct Fixture {
    QTemporaryDir dir;
    QString path;
    QString loansPath;
    qint64 lent = 0; // what the count must find
    qint64 overdue = 0;

    Fixture()
    {
        path = dir.filePath(QStringLiteral("Bench.dvd"));
        loansPath = storage::loansPath(path);
        const storage::RecordLayout& layout = storage::dvdCardLayout();
        const char* firstNames[] = {"Federico", "Sergio",   "Sophia",  "Marcello", "Anna",    "Vittorio", "Monica",
                                    "Luchino",  "Ettore",   "Lina",    "Nanni",    "Paolo",   "Bernardo", "Dino",
                                    "Mario",    "Giuseppe", "Roberto", "Marco",    "Liliana", "Alice",    "Matteo",
                                    "Gabriele", "Carlo",    "Elio",    "Akira",    "Jean",    "Agnès",    "François",
                                    "Ingmar",   "Pedro",    "Wim",     "Stanley",  "Orson",   "Billy",    "Yasujiro",
                                    "Andrej",   "Aki",      "Wong",    "Satyajit", "Abbas",   "Jane",     "Sofia"};
        const char* lastNames[] = {"Fellini",    "Leone",      "Loren",     "Mastroianni", "Magnani",    "De Sica",
                                   "Vitti",      "Antonioni",  "Volonté",   "Cardinale",   "Visconti",   "Pasolini",
                                   "Scola",      "Wertmüller", "Moretti",   "Sorrentino",  "Bertolucci", "Rosi",
                                   "Risi",       "Monicelli",  "Germi",     "Rossellini",  "Bellocchio", "Cavani",
                                   "Garrone",    "Salvatores", "Comencini", "Petri",       "Olmi",       "Tornatore",
                                   "Virzì",      "Kurosawa",   "Godard",    "Varda",       "Truffaut",   "Bergman",
                                   "Almodóvar",  "Wenders",    "Kubrick",   "Welles",      "Wilder",     "Ozu",
                                   "Tarkovskij", "Kaurismäki", "Kar-wai",   "Ray",         "Kiarostami", "Campion"};
        const char* genres[] = {"Drammatico", "Commedia",     "Western",    "Giallo",    "Noir",    "Fantascienza",
                                "Horror",     "Documentario", "Animazione", "Musicale",  "Storico", "Guerra",
                                "Avventura",  "Sentimentale", "Thriller",   "Biografico"};
        const char* countries[] = {"Italia", "Francia",     "Giappone", "Stati Uniti",      "Germania",
                                   "Spagna", "Regno Unito", "Svezia",   "Unione Sovietica", "Polonia"};
        const char* oddDurations[] = {"circa due ore", "", "90'", "1h 40"};
        const char* oddPrices[] = {"gratis", "", "€ 9,90", "18.99 EUR"};

        std::mt19937 random(20250615);
        const auto pick = [&](size_t n) { return size_t(random() % unsigned(n)); };
        QStringList people;
        for (const char* first : firstNames)
            for (const char* last : lastNames)
                people << QString::fromUtf8(first) + QLatin1Char(' ') + QString::fromUtf8(last);
        std::shuffle(people.begin(), people.end(), random);
        const auto person = [&] { return people.at(qsizetype(pick(4) == 0 ? pick(60) : pick(size_t(people.size())))); };

        storage::Record card(layout);
        for (int i = 0; i < layout.fieldCount(); ++i)
            card.setAt(i, QStringLiteral("Testo del campo %1 ").arg(i).repeated(8).left(layout.capacity(i) / 2));
        lumivo::bench::writeArchive(path, cardCount, [&](qint64 k) {
            card.setValue(QStringLiteral("txtTitolo"), QStringLiteral("Film numero %1").arg(k + 1));
            QString director = pick(50) == 0 ? QString() : person();
            if (!director.isEmpty() && pick(12) == 0)
                director += QStringLiteral(", ") + person();
            card.setValue(QStringLiteral("txtRegista"), director);
            card.setValue(QStringLiteral("txtProtagonista"), pick(30) == 0 ? QString() : person());
            QString genre = QString::fromUtf8(genres[pick(std::size(genres))]);
            if (pick(6) == 0)
                genre += QStringLiteral(", ") + QString::fromUtf8(genres[pick(std::size(genres))]);
            card.setValue(QStringLiteral("txtGenere"), genre);
            QString country = QString::fromUtf8(countries[pick(std::size(countries))]);
            if (pick(10) == 0)
                country += QStringLiteral("; ") + QString::fromUtf8(countries[pick(std::size(countries))]);
            card.setValue(QStringLiteral("txtNazione"), country);
            const int year = 1920 + int(pick(105));
            const size_t approximate = pick(40);
            card.setValue(QStringLiteral("txtAnno"), approximate == 0   ? QStringLiteral("circa %1").arg(year)
                                                     : approximate == 1 ? QString()
                                                                        : QString::number(year));
            card.setValue(QStringLiteral("txtDurata"), pick(20) == 0 ? QString::fromUtf8(oddDurations[pick(4)])
                                                                     : QStringLiteral("%1 min").arg(75 + pick(110)));
            card.setValue(QStringLiteral("txtPrezzo"),
                          pick(20) == 0
                              ? QString::fromUtf8(oddPrices[pick(4)])
                              : QStringLiteral("%1,%2").arg(5 + pick(30)).arg(pick(100), 2, 10, QLatin1Char('0')));
            return card.encode();
        });

        // One card in fifty lent, every other one given back, one in four of those out overdue.
        const qint64 loans = cardCount / 50;
        lumivo::bench::writeArchive(loansPath, loans, [&](qint64 k) {
            storage::Loan loan;
            loan.card = 1 + k * 50;
            loan.borrower = QStringLiteral("Prestito %1").arg(k);
            loan.lentOn = QStringLiteral("01/05/2025");
            loan.dueOn = k % 4 == 1 ? QStringLiteral("01/06/2025") : QStringLiteral("01/07/2025");
            if (k % 2 == 0)
                loan.returnedOn = QStringLiteral("10/05/2025");
            else
                ++lent;
            if (k % 4 == 1)
                ++overdue;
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

void Statistics(benchmark::State& state)
{
    const Fixture& f = fixture();
    Clock clock;
    for (auto _ : state) {
        clock.begin();
        const std::optional<output::CollectionStatistics> s = output::collectionStatistics(f.path, f.loansPath, today);
        clock.end(state);
        if (!s || s->cards != cardCount || s->lentNow != f.lent || s->overdue != f.overdue
            || s->directors.values.size() != output::topPeople) {
            state.SkipWithError("the statistics are not the fixture's");
            break;
        }
        benchmark::DoNotOptimize(s->genres.values.constData());
    }
}

} // namespace

int main(int argc, char** argv)
{
    cardCount = std::clamp<qint64>(lumivo::bench::benchCards(argc, argv, cardCount), 50, 1000000);

    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    fixture(); // laid down before any timing
    // The baseline first, so that the table shows the ratio.
    for (auto* b :
         {benchmark::RegisterBenchmark("RawRead", RawRead), benchmark::RegisterBenchmark("Statistics", Statistics)}) {
        b->Unit(benchmark::kMillisecond)->UseManualTime();
        lumivo::bench::sizes(b, {int64_t(cardCount)});
    }
    // The names the library gives the runs at this size: "Statistics/100000".
    const std::string statistics = "Statistics/" + std::to_string(cardCount);
    const std::string rawRead = "RawRead/" + std::to_string(cardCount);
    lumivo::bench::RatioReporter reporter;
    reporter.show(statistics, rawRead);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    if (const double raw = reporter.median(rawRead); raw > 0) {
        std::printf("\n%lld cards, raw read %.1f ms (median)\n", static_cast<long long>(cardCount), raw * 1e3);
        lumivo::bench::printGoals(reporter, {{"Statistics / raw read", statistics, rawRead, 1.5}});
    }
    return 0;
}
