// The table of a whole DVD collection (100,000 cards by default, up to
// 1,000,000) beside a raw read of the same file in the same run:
//
//  - RawRead: the file's bytes once, through one buffer: the baseline.
//  - OpenFirstScreen: the rows taken from the archive, the table given six
//    columns and its first screen drawn, 40 rows of every column (goal: <= 1.2x).
//  - SortTitle, SortDirector, SortYear: a click on that column's header
//    (goal: <= 2x).
//  - FilterKeystroke: one key typed in the filter, the third letter of a key
//    sought in the six shown columns (goal: <= 1.5x).
//  - GroupDirector: the shown rows in groups by director, each name of a list
//    its own group (goal: <= 1.5x).
//
// The cards read like a real catalogue's: titles of a few words, directors
// from a pool of a few thousand names, now and then two of them, years (a few
// of them approximate or missing), genres, countries, cast lists, shelves.
// Only the action itself is timed (a sort from record order, the third letter
// of a key whose first two are already typed); the ratios in wall-clock time
// are printed after the table: the median and range over
// --benchmark_repetitions=N. Then the peak resident memory of opening, sorting
// and grouping once, where the system tells it. The size comes from --cards=N or LUMIVO_BENCH_CARDS;
// LUMIVO_BENCH_SMALL=1 keeps 1,000 cards and runs each benchmark once.
#include "output/core/CollectionRows.h"
#include "output/core/CollectionTableModel.h"
#include "output/core/GroupModel.h"
#include "storage/CardLayouts.h"
#include "storage/RecordLayout.h"
#include "storage/TextCodec.h"

#include <QCoreApplication>
#include <QFile>
#include <QSet>
#include <QStringList>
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
#include <optional>
#include <random>
#include <string>
#include <vector>

using namespace storage;

namespace {

const QString filterKey = QStringLiteral("ros");
constexpr int firstScreen = 40;

// The six columns the table shows.
const QList<output::ViewColumn> shownColumns {{QStringLiteral("txtTitolo"), QStringLiteral("Titolo")},
                                              {QStringLiteral("txtRegista"), QStringLiteral("Regista")},
                                              {QStringLiteral("txtAnno"), QStringLiteral("Anno")},
                                              {QStringLiteral("txtGenere"), QStringLiteral("Genere")},
                                              {QStringLiteral("txtNazione"), QStringLiteral("Nazione")},
                                              {QStringLiteral("txtPosizione"), QStringLiteral("Posizione")}};

struct Fixture {
    QTemporaryDir dir;
    qint64 cards = 100000;
    QString path;
    // What the measured passes must give, worked out as the cards are made.
    qint64 filterMatches = 0;
    qsizetype directorGroups = 0; // with the group of the cards without one
    QStringList firstTitles; // of the first screen

    void make()
    {
        path = dir.filePath(QStringLiteral("Bench.dvd"));
        const RecordLayout& layout = dvdCardLayout();
        const char* words[] = {"il",      "la",      "notte",  "di",      "sole",     "ultimo", "viaggio", "cuore",
                               "città",   "perduta", "amore",  "guerra",  "tempo",    "mare",   "strada",  "ombra",
                               "ritorno", "segreto", "vento",  "fuoco",   "silenzio", "estate", "inverno", "è",
                               "rosso",   "casa",    "padre",  "figli",   "lontano",  "sogno",  "della",   "verità",
                               "Roma",    "Milano",  "Napoli", "Sicilia", "Parigi",   "Tokyo",  "uomo",    "donna"};
        const char* firstNames[] = {
            "Federico",   "Sergio",   "Sophia",    "Marcello",   "Anna",     "Vittorio", "Monica",    "Michelangelo",
            "Gian Maria", "Claudia",  "Luchino",   "Pier Paolo", "Ettore",   "Lina",     "Nanni",     "Paolo",
            "Vittorio",   "Bernardo", "Francesco", "Dino",       "Mario",    "Giuseppe", "Roberto",   "Marco",
            "Liliana",    "Alice",    "Matteo",    "Gabriele",   "Carlo",    "Luigi",    "Elio",      "Gianni",
            "Ermanno",    "Franco",   "Akira",     "Jean",       "Agnès",    "François", "Ingmar",    "Pedro",
            "Wim",        "Stanley",  "Orson",     "Billy",      "Yasujiro", "Andrej",   "Krzysztof", "Aki",
            "Zhang",      "Wong",     "Satyajit",  "Abbas",      "Jane",     "Kathryn",  "Sofia"};
        const char* lastNames[] = {
            "Fellini",    "Leone",     "Loren",      "Mastroianni", "Magnani", "De Sica",    "Vitti",      "Antonioni",
            "Volonté",    "Cardinale", "Visconti",   "Pasolini",    "Scola",   "Wertmüller", "Moretti",    "Sorrentino",
            "Bertolucci", "Rosi",      "Risi",       "Monicelli",   "Germi",   "Rossellini", "Bellocchio", "Cavani",
            "Rohrwacher", "Garrone",   "Salvatores", "Comencini",   "Petri",   "Amelio",     "Olmi",       "Zeffirelli",
            "Tornatore",  "Virzì",     "Kurosawa",   "Godard",      "Varda",   "Truffaut",   "Bergman",    "Almodóvar",
            "Wenders",    "Kubrick",   "Welles",     "Wilder",      "Ozu",     "Tarkovskij", "Kieslowski", "Kaurismäki",
            "Yimou",      "Kar-wai",   "Ray",        "Kiarostami",  "Campion", "Bigelow",    "Coppola",    "Rossi",
            "Bianchi",    "Ferrari",   "Esposito",   "Romano"};
        const char* genres[] = {"Drammatico", "Commedia",     "Western",    "Giallo",     "Noir",       "Fantascienza",
                                "Horror",     "Documentario", "Animazione", "Musicale",   "Storico",    "Guerra",
                                "Avventura",  "Sentimentale", "Thriller",   "Biografico", "Poliziesco", "Fantastico"};
        const char* countries[] = {"Italia", "Francia",     "Giappone", "Stati Uniti",      "Germania",
                                   "Spagna", "Regno Unito", "Svezia",   "Unione Sovietica", "Polonia",
                                   "Cina",   "India",       "Iran",     "Finlandia"};
        const char* languages[] = {"Italiano", "Francese", "Inglese", "Giapponese", "Tedesco", "Spagnolo", "Russo"};

        std::mt19937 random(20261215);
        auto pick = [&](size_t n) { return size_t(random() % unsigned(n)); };
        // A few thousand people, of whom some direct far more than others.
        QStringList people;
        for (const char* first : firstNames)
            for (const char* last : lastNames)
                people << QString::fromUtf8(first) + QLatin1Char(' ') + QString::fromUtf8(last);
        std::shuffle(people.begin(), people.end(), random);
        auto person = [&] { return people.at(qsizetype(pick(4) == 0 ? pick(60) : pick(size_t(people.size())))); };

        QSet<QString> directors; // folded, each name of a list
        bool someWithout = false;
        const QStringList shownFields = [] {
            QStringList names;
            for (const output::ViewColumn& c : shownColumns)
                names << c.field;
            return names;
        }();
        Record card(layout);
        lumivo::bench::writeArchive(path, cards, [&](qint64 k) {
            card = Record(layout);
            QStringList title;
            for (size_t w = 0, n = 1 + pick(5); w < n; ++w)
                title << QString::fromUtf8(words[pick(std::size(words))]);
            title.first()[0] = title.first()[0].toUpper();
            if (pick(20) == 0)
                title << QStringLiteral("%1").arg(2 + pick(3));
            card.setValue(QStringLiteral("txtTitolo"), title.join(QLatin1Char(' ')));

            QString director;
            if (pick(50) != 0) {
                director = person();
                if (pick(12) == 0)
                    director += QStringLiteral(", ") + person();
            }
            card.setValue(QStringLiteral("txtRegista"), director);
            // The groups come from the field as stored: a long pair is cut to its capacity.
            const QString stored = director.left(layout.capacity(layout.indexOf(QStringLiteral("txtRegista"))));
            if (stored.isEmpty())
                someWithout = true;
            for (const QString& name : stored.split(QLatin1Char(','), Qt::SkipEmptyParts))
                if (!name.trimmed().isEmpty())
                    directors.insert(lowerAscii(name.trimmed()));

            const int year = 1920 + int(pick(105));
            const size_t approximate = pick(40);
            card.setValue(QStringLiteral("txtAnno"), approximate == 0   ? QStringLiteral("circa %1").arg(year)
                                                     : approximate == 1 ? QString()
                                                                        : QString::number(year));
            QString genre = QString::fromUtf8(genres[pick(std::size(genres))]);
            if (pick(6) == 0)
                genre += QStringLiteral(", ") + QString::fromUtf8(genres[pick(std::size(genres))]);
            card.setValue(QStringLiteral("txtGenere"), genre);
            card.setValue(QStringLiteral("txtNazione"), QString::fromUtf8(countries[pick(std::size(countries))]));
            card.setValue(QStringLiteral("txtLingua"), QString::fromUtf8(languages[pick(std::size(languages))]));
            card.setValue(QStringLiteral("txtPosizione"),
                          QStringLiteral("Scaffale %1, ripiano %2").arg(1 + pick(40)).arg(1 + pick(6)));
            card.setValue(QStringLiteral("txtProtagonista"), person());
            QStringList cast;
            for (size_t c = 0, n = 2 + pick(5); c < n; ++c)
                cast << person();
            card.setValue(QStringLiteral("txtCast"), cast.join(QStringLiteral(", ")));
            card.setValue(QStringLiteral("txtDurata"), QStringLiteral("%1 min").arg(75 + pick(110)));
            card.setValue(QStringLiteral("txtDistribuzione"), QStringLiteral("Edizione %1").arg(1 + pick(30)));
            if (pick(5) == 0)
                card.setValue(QStringLiteral("txtNote"), QStringLiteral("Restaurato, con contenuti speciali"));
            card.setValue(QStringLiteral("lblFile01"), QStringLiteral("Bench_%1_1.jpg").arg(k + 1));

            // The filter's count, by the texts as typed into the card.
            const bool matches = std::any_of(shownFields.cbegin(), shownFields.cend(), [&](const QString& field) {
                const int i = layout.indexOf(field);
                return lowerAscii(card.at(i).left(layout.capacity(i))).contains(filterKey);
            });
            filterMatches += matches ? 1 : 0;
            if (k < firstScreen)
                firstTitles << card.value(QStringLiteral("txtTitolo"));
            return card.encode();
        });
        directorGroups = directors.size() + (someWithout ? 1 : 0);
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
    qint64 bytes = 0;
    Clock clock;
    for (auto _ : state) {
        clock.begin();
        bytes += lumivo::bench::readStreamed(fixture().path);
        clock.end(state);
    }
    state.SetBytesProcessed(bytes);
}

void OpenFirstScreen(benchmark::State& state)
{
    const Fixture& f = fixture();
    Clock clock;
    for (auto _ : state) {
        clock.begin();
        output::CollectionRows rows(dvdCardLayout());
        if (!rows.open(f.path)) {
            state.SkipWithError("the archive could not be opened");
            break;
        }
        output::CollectionTableModel table(rows);
        table.setColumns(shownColumns);
        const int screen = std::min(firstScreen, table.rowCount());
        for (int r = 0; r < screen; ++r)
            for (int c = 0; c < table.columnCount(); ++c)
                benchmark::DoNotOptimize(table.data(table.index(r, c)));
        clock.end(state);
        if (rows.cardCount() != f.cards
            || table.index(screen - 1, 0).data().toString() != f.firstTitles.at(screen - 1)) {
            state.SkipWithError("the first screen is not the archive's");
            break;
        }
    }
}

// The table opened once, outside the timing, as the window holds it.
struct OpenTable {
    output::CollectionRows rows {dvdCardLayout()};
    output::CollectionTableModel table {rows};
    OpenTable()
    {
        if (!rows.open(fixture().path))
            qFatal("cannot open the archive");
        table.setColumns(shownColumns);
    }
};

// A click on the header of a table in record order, each time the other way.
// The record order is set back before each click, untimed (it reads nothing),
// so that every click is a whole sort.
void sortColumn(benchmark::State& state, int column)
{
    OpenTable open;
    const int field = open.table.fieldIndexes().at(column);
    Qt::SortOrder order = Qt::AscendingOrder;
    Clock clock;
    for (auto _ : state) {
        open.rows.sortBy(-1);
        clock.begin();
        open.table.sort(column, order);
        clock.end(state);
        const qsizetype n = open.rows.size();
        const int c = compareAsciiCaseless(open.rows.textOf(open.rows.positionAt(0), field),
                                           open.rows.textOf(open.rows.positionAt(n - 1), field));
        if (!open.table.lastSortRead() || n != fixture().cards || (order == Qt::AscendingOrder ? c > 0 : c < 0)) {
            state.SkipWithError("the rows are not sorted");
            break;
        }
        order = order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    }
}

void SortTitle(benchmark::State& state) { sortColumn(state, 0); }
void SortDirector(benchmark::State& state) { sortColumn(state, 1); }
void SortYear(benchmark::State& state) { sortColumn(state, 2); }

// The third letter typed: the filter holds the first two, untimed, before each.
void FilterKeystroke(benchmark::State& state)
{
    OpenTable open;
    Clock clock;
    for (auto _ : state) {
        if (!open.table.setFilter(filterKey.left(2))) {
            state.SkipWithError("the filter could not read the archive");
            break;
        }
        clock.begin();
        const bool read = open.table.setFilter(filterKey);
        clock.end(state);
        if (!read || open.table.rowCount() != fixture().filterMatches) {
            state.SkipWithError("the filter did not keep the cards that hold the key");
            break;
        }
    }
    state.counters["shown"] = double(open.table.rowCount());
}

void GroupDirector(benchmark::State& state)
{
    OpenTable open;
    output::GroupModel groups(open.table);
    const int director = dvdCardLayout().indexOf(QStringLiteral("txtRegista"));
    Clock clock;
    for (auto _ : state) {
        clock.begin();
        const bool read = groups.group(director, output::GroupKind::EachValue, QStringLiteral("Senza regista"));
        clock.end(state);
        if (!read || qsizetype(groups.groups().size()) != fixture().directorGroups) {
            state.SkipWithError("not one group for each director");
            break;
        }
    }
    state.counters["groups"] = double(groups.groups().size());
}

// A line of /proc/self/status in KiB ("VmHWM", "VmRSS"); nullopt where the
// system keeps no such file.
std::optional<qint64> statusKiB(const char* name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray key = QByteArray(name) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').first().toLongLong();
    return std::nullopt;
}

// Opens, sorts by title and groups by director once, the peak of the resident
// set set back to what is resident first where the system allows it, so that
// the figure is this work's and not the fixture's.
void printPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    const bool reset = clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
    clear.close();
    const std::optional<qint64> before = statusKiB("VmRSS");
    {
        OpenTable open;
        open.table.sort(0, Qt::AscendingOrder);
        output::GroupModel groups(open.table);
        groups.group(dvdCardLayout().indexOf(QStringLiteral("txtRegista")), output::GroupKind::EachValue,
                     QStringLiteral("Senza regista"));
        const std::optional<qint64> peak = statusKiB("VmHWM");
        if (!before || !peak) {
            std::printf("peak resident memory: not told by this system\n");
            return;
        }
        std::printf("peak resident memory after opening, sorting and grouping: %.1f MiB (%.1f MiB resident before;"
                    " %s)\n",
                    double(*peak) / 1024, double(*before) / 1024,
                    reset ? "peak measured from then" : "peak of the whole run, fixture included");
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Fixture& f = fixture();
    f.cards = lumivo::bench::benchCards(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    f.make();
    std::printf("%lld cards, archive %lld bytes, %lld hold \"%s\", %lld director groups\n",
                static_cast<long long>(f.cards), static_cast<long long>(QFile(f.path).size()),
                static_cast<long long>(f.filterMatches), qPrintable(filterKey),
                static_cast<long long>(f.directorGroups));

    // The baseline first, so that the table shows each ratio.
    const struct {
        const char* name;
        void (*run)(benchmark::State&);
    } all[] = {{"RawRead", RawRead},
               {"OpenFirstScreen", OpenFirstScreen},
               {"SortTitle", SortTitle},
               {"SortDirector", SortDirector},
               {"SortYear", SortYear},
               {"FilterKeystroke", FilterKeystroke},
               {"GroupDirector", GroupDirector}};
    for (const auto& b : all)
        benchmark::RegisterBenchmark(b.name, b.run)
            ->Apply([](auto* each) { lumivo::bench::sizes(each, {fixture().cards}); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime();
    const std::string at = std::string("/").append(std::to_string(f.cards));
    const struct {
        const char* label;
        const char* measured;
        double most;
    } goals[] = {{"opening to the first screen / raw read", "OpenFirstScreen", 1.2},
                 {"sort by title / raw read", "SortTitle", 2},
                 {"sort by director / raw read", "SortDirector", 2},
                 {"sort by year / raw read", "SortYear", 2},
                 {"one keystroke of the filter / raw read", "FilterKeystroke", 1.5},
                 {"groups by director / raw read", "GroupDirector", 1.5}};
    lumivo::bench::RatioReporter reporter;
    for (const auto& g : goals)
        reporter.show(g.measured + at, "RawRead" + at);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::vector<lumivo::bench::Goal> lines;
    for (const auto& g : goals)
        lines.push_back({g.label, g.measured + at, "RawRead" + at, g.most});
    std::printf("\n");
    lumivo::bench::printGoals(reporter, lines);
    printPeakMemory();
    return 0;
}
