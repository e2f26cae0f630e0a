// The import of a spreadsheet, or of another program's film catalogue, into a
// new DVD collection (100,000 rows or entries by default) beside baselines
// measured in the same run. The sheets are the program's own exports of a
// generated collection, and the catalogue a generated Tellico XML without
// pictures, all written once before any timing; each sheet is mapped as the
// import maps it, by its header, and the catalogue by the fixed role fields.
//
//  - ImportCsv (the CSV file of "Salva come..." imported into a new
//    collection) against RawReadCsvWriteArchive: the CSV's bytes read once
//    plus as many bytes as the collection holds (rows x 3816) written.
//  - ImportXlsx (the Excel workbook imported likewise) against
//    RawUnzipXmlWriteArchive: its sheet unzipped through the program's libzip
//    and read token by token by QXmlStreamReader alone, plus the same write.
//  - ImportTellico (the Tellico XML imported, with its loans) against
//    RawXmlWriteArchive: the same file read token by token by QXmlStreamReader
//    alone, each token's text looked at, plus the same write.
//
// The raw writes of the baselines end with a sync, as the import does before
// the new collection takes its name: an import that gives a collection its
// name before its records are on the disc would measure the disc's absence.
// Every iteration writes a new file, and the one before is removed outside the
// timing.
//
// The peak memory of each import is measured in a fresh process of this
// program (--peak-of=FILE), so that nothing the fixture or an earlier run
// allocated hides it: the growth of VmHWM (/proc/self/status) from just before
// the import, once the process has started, to its end.
//
// The ratios, in wall-clock time and in this thread's processor time, are
// printed after the run: the median and the range of the ratios over
// --benchmark_repetitions=N. The size comes from --cards=N or the environment
// variable LUMIVO_BENCH_CARDS, up to 1,000,000; LUMIVO_BENCH_SMALL=1 keeps
// 1,000 rows and runs each benchmark once.
#include "dvd/DvdExport.h"
#include "dvd/DvdImport.h"
#include "exchange/CatalogueImport.h"
#include "exchange/CatalogueSource.h"
#include "exchange/ColumnMapping.h"
#include "exchange/Importer.h"
#include "exchange/TableSource.h"
#include "output/core/ExportModel.h"
#include "output/core/SpreadsheetWriter.h"
#include "output/core/WorkbookWriters.h"
#include "storage/CardLayouts.h"
#include "storage/Catalogue.h"
#include "storage/FileSystem.h"
#include "storage/Loans.h"
#include "storage/Paths.h"
#include "storage/PhotoStore.h"
#include "storage/ProgramFolder.h"
#include "storage/RecordLayout.h"
#include "storage/WholeFile.h"
#include "storage/ZipLibrary.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "BenchFixtures.h"
#include "BenchSizes.h"
#include "Ratios.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>

using namespace storage;

namespace {

constexpr qint64 maxCards = 1000000;
constexpr double peakGoalMegabytes = 64;

// One of `texts`, chosen by `k`.
template <size_t N> const char* pick(const char* const (&texts)[N], qint64 k) { return texts[size_t(k) % N]; }

// A Tellico XML of `entries` films, as Tellico writes a collection of videos
// with its default fields and no pictures: each entry a title, year, running
// time, country, director, two genres, two languages, a subtitle, a cast of
// four with their roles, a plot, the medium and a note; the loans still out
// after the entries. Returns the loans it holds.
qint64 writeTellico(const QString& path, qint64 entries)
{
    static const char* const openings[] = {"La notte",        "Il sorpasso",   "L&apos;avventura", "Ladri",
                                           "La dolce vita",   "Perché non io", "Caffè sospeso",    "Il caso",
                                           "Nuovo cinema",    "Città aperta",  "The Long Goodbye", "Ritorno",
                                           "Le notti bianche"};
    static const char* const endings[] = {"di San Lorenzo", "a Roma",        "perduta",   "&amp; altre storie",
                                          "sul Po",         "di Cabiria",    "più lunga", "dell&apos;ispettore",
                                          "in città",       "senza ritorno", "a Forlì"};
    static const char* const countries[] = {"Italia",   "Francia", "Stati Uniti", "Regno Unito",
                                            "Germania", "Spagna",  "Giappone"};
    static const char* const directors[] = {"Federico Fellini", "Michelangelo Antonioni", "Luchino Visconti",
                                            "Vittorio De Sica", "Pier Paolo Pasolini",    "Sergio Leone",
                                            "Ettore Scola",     "Nanni Moretti",          "Alfred Hitchcock",
                                            "Akira Kurosawa",   "François Truffaut",      "Pedro Almodóvar"};
    static const char* const genres[] = {"Commedia",  "Drammatico", "Giallo",       "Western",  "Fantascienza",
                                         "Avventura", "Animazione", "Documentario", "Thriller", "Musicale"};
    static const char* const languages[] = {"Italiano", "Inglese", "Francese", "Tedesco", "Spagnolo", "Giapponese"};
    static const char* const actors[] = {
        "Marcello Mastroianni", "Sophia Loren",       "Anna Magnani",  "Alberto Sordi",    "Monica Vitti",
        "Gian Maria Volonté",   "Claudia Cardinale",  "Totò",          "Vittorio Gassman", "Giulietta Masina",
        "Nino Manfredi",        "Stefania Sandrelli", "Ugo Tognazzi",  "Silvana Mangano",  "Jean-Paul Belmondo",
        "Catherine Deneuve",    "Toshirō Mifune",     "Penélope Cruz", "Cary Grant",       "Grace Kelly"};
    static const char* const roles[] = {"Il commissario", "La contessa",     "Padre Brown", "Il barone",
                                        "Lucía",          "Il narratore",    "Nicolò",      "Il medico condotto",
                                        "La maestra",     "L&apos;ispettore"};
    static const char* const plots[] = {
        "Un uomo torna nella città dove è nato e scopre che niente è più come prima.",
        "Dopo la guerra, una famiglia del Sud cerca fortuna a Milano, tra speranze e delusioni.",
        "Un commissario indaga su una serie di furti che nessuno, in paese, sembra voler vedere.",
        "Due amici attraversano l&apos;Italia in automobile durante un&apos;estate che cambierà le loro vite.",
        "Una giovane cantante lascia Napoli per Parigi; il successo arriva, la felicità no.",
        "Nel Far West un pistolero senza nome si trova tra due famiglie rivali."};
    static const char* const comments[] = {"Edizione speciale con contenuti extra &amp; libretto",
                                           "Regalo di Natale, perché no",
                                           "Disco un po&apos; graffiato: si blocca al capitolo 12",
                                           "Versione restaurata, audio originale",
                                           "Prestato spesso: è il preferito di casa",
                                           "Comprato al mercatino di Forlì"};

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write the fixture %s", qPrintable(path));
    QByteArray chunk;
    const auto flush = [&](bool last) {
        if (chunk.size() > (8 << 20) || last) {
            if (file.write(chunk) != chunk.size())
                qFatal("cannot write the fixture %s", qPrintable(path));
            chunk.clear();
        }
    };
    chunk += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<tellico xmlns=\"http://periapsis.org/tellico/\" syntaxVersion=\"11\">\n"
             " <collection title=\"Film\" type=\"3\">\n"
             "  <fields>\n"
             "   <field name=\"_default\"/>\n"
             "  </fields>\n";
    const auto element = [&](const char* name, const QByteArray& text) {
        chunk += "   <";
        chunk += name;
        chunk += '>';
        chunk += text;
        chunk += "</";
        chunk += name;
        chunk += ">\n";
    };
    // A field of several values: <genres><genre>..</genre>...</genres>.
    const auto several = [&](const char* name, std::initializer_list<const char*> values) {
        chunk += "   <";
        chunk += name;
        chunk += "s>\n";
        for (const char* value : values) {
            chunk += "    <";
            chunk += name;
            chunk += '>';
            chunk += value;
            chunk += "</";
            chunk += name;
            chunk += ">\n";
        }
        chunk += "   </";
        chunk += name;
        chunk += "s>\n";
    };
    for (qint64 i = 0; i < entries; ++i) {
        chunk += "  <entry id=\"" + QByteArray::number(i + 1) + "\">\n";
        element("title", QByteArray(pick(openings, i)) + ' ' + pick(endings, i / 13));
        element("year", QByteArray::number(1930 + (i * 7) % 94));
        element("running-time", QByteArray::number(80 + (i * 13) % 90));
        several("nationality", {pick(countries, i)});
        several("director", {pick(directors, i * 5)});
        several("genre", {pick(genres, i), pick(genres, i + 3)});
        several("language", {pick(languages, i / 3), pick(languages, i / 3 + 1)});
        several("subtitle", {pick(languages, i / 7 + 2)});
        chunk += "   <casts>\n";
        for (qint64 a = 0; a < 4; ++a) {
            chunk += "    <cast>\n     <column>";
            chunk += pick(actors, i * 3 + a * 7);
            chunk += "</column>\n     <column>";
            chunk += pick(roles, i + a);
            chunk += "</column>\n    </cast>\n";
        }
        chunk += "   </casts>\n";
        element("plot",
                i % 3 == 0 ? QByteArray(pick(plots, i)) + ' ' + pick(plots, i + 1) : QByteArray(pick(plots, i)));
        element("medium", "DVD");
        element("comments", pick(comments, i / 2));
        chunk += "  </entry>\n";
        flush(false);
    }

    // The loans still out, by borrower, of entries spread over the file.
    static const char* const borrowers[] = {"Maria Rossi", "Giuseppe Bianchi", "Niccolò Ferrè", "Lucia Esposito"};
    qint64 loans = 0;
    chunk += "  <borrowers>\n";
    for (qint64 b = 0; b < qint64(std::size(borrowers)); ++b) {
        chunk += "   <borrower uid=\"b" + QByteArray::number(b) + "\" name=\"" + borrowers[b] + "\">\n";
        for (qint64 l = 0; l < 2 + b % 2; ++l, ++loans) {
            const qint64 entry = 1 + (loans * 7919 + 17) % entries;
            chunk += "    <loan uid=\"l" + QByteArray::number(loans) + "\" entryRef=\"" + QByteArray::number(entry)
                     + "\" loanDate=\"2024-0" + QByteArray::number(1 + loans % 9) + "-1"
                     + QByteArray::number(loans % 10) + "\" dueDate=\"2024-1" + QByteArray::number(loans % 3) + "-01\">"
                     + (loans % 2 == 0 ? "Da restituire entro l&apos;estate, è un regalo" : "") + "</loan>\n";
        }
        chunk += "   </borrower>\n";
    }
    chunk += "  </borrowers>\n </collection>\n</tellico>\n";
    flush(true);
    return loans;
}

struct Fixture {
    QTemporaryDir dir;
    qint64 cards = 100000;
    QString csvPath;
    QString xlsxPath;
    QString tellicoPath;
    qint64 tellicoLoans = 0;
    exchange::ColumnMapping mapping; // the same header in both sheets

    void make()
    {
        setProgramFolder(dir.path());
        const QString archivePath = programPath(QStringLiteral("Bench.dvd"));
        const RecordLayout& layout = dvdCardLayout();
        std::vector<QByteArray> samples;
        for (int k = 0; k < 7; ++k) {
            Record card(layout);
            // The texts of a well-kept catalogue: most fields filled, none to the brim.
            for (int i = 0; i < 20; ++i)
                card.setAt(i, QStringLiteral("Campo %1 città & perché, scheda %2 ")
                                  .arg(i)
                                  .arg(k)
                                  .repeated(3)
                                  .left(std::min(layout.capacity(i), 12 + (i * 13 + k * 7) % 50)));
            samples.push_back(card.encode());
        }
        lumivo::bench::writeArchive(archivePath, cards,
                                    [&](qint64 i) { return samples[size_t(i % qint64(samples.size()))]; });

        {
            output::ExportModel model(dvd::dvdExportDescriptor().columns);
            model.fill(archivePath, layout);
            if (model.cardCount() != cards)
                qFatal("the model did not read every card");
            output::SheetContent content;
            content.sheetName = dvd::dvdExportDescriptor().sheetName;
            for (const output::ExportColumn& column : dvd::dvdExportDescriptor().columns)
                content.headers.append({column.header, column.fileWidth});
            content.rows = model.cardCount();
            content.row = [&model](qint64 row, QByteArrayView* cells) { model.rowCells(row, cells); };

            // Each written as the export writes it: through a temporary file,
            // in one pass over the archive.
            csvPath = programPath(QStringLiteral("Bench.csv"));
            xlsxPath = programPath(QStringLiteral("Bench.xlsx"));
            const auto write = [&](const QString& path, bool workbook) {
                WholeFile file(path);
                const output::ExportModel::Pass pass(model);
                return file.open(QIODevice::WriteOnly)
                       && (workbook ? output::writeWorkbook(file.fileName(), dir.path(), content)
                                    : output::writeCsv(file, content))
                       && file.commit();
            };
            if (!write(csvPath, false) || !write(xlsxPath, true))
                qFatal("cannot write the sheets");
        }
        QFile::remove(archivePath); // only the sheets are read from here on

        mapping = headerMapping(csvPath);
        if (headerMapping(xlsxPath).headers != mapping.headers)
            qFatal("the two sheets have different headers");
        // The export's own header: every column has its field.
        if (mapping.fields.contains(-1))
            qFatal("a column of the export was not mapped");

        tellicoPath = programPath(QStringLiteral("Bench.xml"));
        tellicoLoans = writeTellico(tellicoPath, cards);
    }

    // The mapping an import proposes for the sheet's header.
    static exchange::ColumnMapping headerMapping(const QString& path)
    {
        const exchange::OpenedTable table = exchange::openTable(path);
        QStringList header;
        if (!table.source || !table.source->next(header))
            qFatal("cannot read the header of %s", qPrintable(path));
        return exchange::proposeMapping(header, dvd::dvdImportTarget());
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

// Runs `work` once per iteration on a new file in the program folder; the file
// of the iteration before is removed outside the timing, so that no iteration
// pays for giving up the pages of the one before.
template <typename Work> void toNewFiles(benchmark::State& state, const QString& stem, Work work)
{
    qint64 made = 0;
    QString written;
    // The collection with its loans file, which a catalogue's import writes too.
    const auto remove = [](const QString& collection) {
        for (const QString& path : QStringList {collection} + companionPaths(collection))
            QFile::remove(path);
    };
    for (auto _ : state) {
        state.PauseTiming();
        if (!written.isEmpty())
            remove(written);
        written = programPath(QStringLiteral("%1%2.dvd").arg(stem).arg(++made));
        state.ResumeTiming();
        if (!work(written)) {
            state.SkipWithError("the work failed");
            break;
        }
    }
    if (!written.isEmpty())
        remove(written);
}

// `bytes` bytes written in large chunks, then synced to the disc.
bool rawWrite(const QString& path, qint64 bytes)
{
    static const QByteArray chunk(1 << 20, 'x');
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        return false;
    for (qint64 left = bytes; left > 0; left -= chunk.size())
        if (file.write(chunk.constData(), std::min<qint64>(left, chunk.size())) < 0)
            return false;
    return syncToDisc(file);
}

qint64 archiveBytes() { return fixture().cards * dvdCardLayout().recordSize(); }

bool import(const QString& source, const QString& target)
{
    const exchange::ImportOutcome outcome =
        exchange::importTable({source, target, {}}, dvd::dvdImportTarget(), fixture().mapping);
    return outcome.result == exchange::ImportOutcome::Result::Done && outcome.counts.cards == fixture().cards;
}

void RawReadCsvWriteArchive(benchmark::State& state)
{
    toNewFiles(state, QStringLiteral("Raw"), [](const QString& target) {
        return lumivo::bench::readStreamed(fixture().csvPath) == QFileInfo(fixture().csvPath).size()
               && rawWrite(target, archiveBytes());
    });
}

void ImportCsv(benchmark::State& state)
{
    toNewFiles(state, QStringLiteral("Csv"), [](const QString& target) { return import(fixture().csvPath, target); });
    state.SetItemsProcessed(state.iterations() * fixture().cards);
}

// The workbook's sheet, unzipped a block at a time and read to its end by
// QXmlStreamReader, as a reader must read it at least. The tokens it read.
std::optional<qint64> unzipAndReadSheet(const QString& path)
{
    const ZipFunctions* z = zipLibrary();
    if (!z)
        return std::nullopt;
    int error = 0;
    const ZipHandle archive(z->zip_open(libraryPath(path).constData(), ZIP_RDONLY, &error));
    if (!archive)
        return std::nullopt;
    zip_file_t* sheet = z->zip_fopen(archive.get(), "xl/worksheets/sheet1.xml", 0);
    if (!sheet)
        return std::nullopt;
    static QByteArray block(1 << 16, Qt::Uninitialized);
    QXmlStreamReader xml;
    qint64 tokens = 0;
    zip_int64_t got = 0;
    while ((got = z->zip_fread(sheet, block.data(), zip_uint64_t(block.size()))) > 0) {
        xml.addData(QByteArray(block.constData(), qsizetype(got)));
        while (!xml.atEnd()) {
            xml.readNext();
            ++tokens;
        }
        if (xml.error() != QXmlStreamReader::NoError && xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
            break;
    }
    z->zip_fclose(sheet);
    if (got < 0 || xml.hasError())
        return std::nullopt;
    return tokens;
}

void RawUnzipXmlWriteArchive(benchmark::State& state)
{
    toNewFiles(state, QStringLiteral("Raw"), [](const QString& target) {
        const std::optional<qint64> tokens = unzipAndReadSheet(fixture().xlsxPath);
        benchmark::DoNotOptimize(tokens);
        return tokens && *tokens > fixture().cards && rawWrite(target, archiveBytes());
    });
}

void ImportXlsx(benchmark::State& state)
{
    toNewFiles(state, QStringLiteral("Xlsx"), [](const QString& target) { return import(fixture().xlsxPath, target); });
    state.SetItemsProcessed(state.iterations() * fixture().cards);
}

// The catalogue imported into a new collection `target`, as the creation
// window imports it: its photos named after the collection, its loans beside it.
exchange::ImportOutcome importTellico(const QString& source, const QString& target)
{
    exchange::CatalogueRequest request;
    request.source = source;
    request.target = target;
    request.photos = PhotoNaming::dvdCollection(QFileInfo(target).completeBaseName());
    request.loans = loansPath(target);
    return exchange::importCatalogue(request, dvd::dvdImportTarget());
}

// The Tellico XML read a block at a time and to its end by QXmlStreamReader,
// each token's name or text looked at, as a reader must read it at least. The
// tokens it read.
std::optional<qint64> readXml(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return std::nullopt;
    static QByteArray block(1 << 16, Qt::Uninitialized);
    QXmlStreamReader xml;
    qint64 tokens = 0;
    qint64 characters = 0;
    qint64 got = 0;
    while ((got = file.read(block.data(), block.size())) > 0) {
        xml.addData(QByteArray(block.constData(), qsizetype(got)));
        while (!xml.atEnd()) {
            switch (xml.readNext()) {
            case QXmlStreamReader::StartElement:
                characters += xml.name().size();
                break;
            case QXmlStreamReader::Characters:
                characters += xml.text().size();
                break;
            default:
                break;
            }
            ++tokens;
        }
        if (xml.error() != QXmlStreamReader::NoError && xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
            break;
    }
    benchmark::DoNotOptimize(characters);
    if (got < 0 || xml.hasError())
        return std::nullopt;
    return tokens;
}

void RawXmlWriteArchive(benchmark::State& state)
{
    toNewFiles(state, QStringLiteral("Raw"), [](const QString& target) {
        const std::optional<qint64> tokens = readXml(fixture().tellicoPath);
        return tokens && *tokens > fixture().cards && rawWrite(target, archiveBytes());
    });
}

void ImportTellico(benchmark::State& state)
{
    toNewFiles(state, QStringLiteral("Tellico"), [](const QString& target) {
        const exchange::ImportOutcome outcome = importTellico(fixture().tellicoPath, target);
        return outcome.result == exchange::ImportOutcome::Result::Done && outcome.counts.cards == fixture().cards
               && outcome.counts.loans == fixture().tellicoLoans;
    });
    state.SetItemsProcessed(state.iterations() * fixture().cards);
}

// The process's peak resident memory so far, in kB; nothing where the system
// does not tell it.
std::optional<qint64> peakKilobytes()
{
    // Read as a stream: the system gives its files here a size of 0.
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return std::nullopt;
    std::optional<qint64> kb;
    char line[256];
    long long value = 0;
    while (!kb && std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmHWM: %lld kB", &value) == 1)
            kb = value;
    std::fclose(status);
    return kb;
}

// In the fresh process: imports `source` once into a new collection beside it
// and prints how far the import raised the peak, in kB.
int measurePeak(const QString& source)
{
    setProgramFolder(QFileInfo(source).absolutePath());
    const QString target = programPath(QStringLiteral("Picco.dvd"));
    QFile::remove(target);
    const bool catalogue = exchange::isCatalogue(source);
    const std::optional<qint64> before = peakKilobytes();
    exchange::ImportOutcome outcome;
    if (catalogue) {
        outcome = importTellico(source, target);
    } else {
        const exchange::ColumnMapping mapping = Fixture::headerMapping(source);
        outcome = exchange::importTable({source, target, {}}, dvd::dvdImportTarget(), mapping);
    }
    const std::optional<qint64> after = peakKilobytes();
    QFile::remove(target);
    QFile::remove(loansPath(target));
    if (outcome.result != exchange::ImportOutcome::Result::Done || !before || !after) {
        return 1;
    }
    std::printf("%lld %lld\n", static_cast<long long>(*after - *before), static_cast<long long>(outcome.counts.cards));
    return 0;
}

// Each sheet and the catalogue imported in a fresh process, its peak growth
// beside the goal.
void printPeaks()
{
    const struct {
        const char* kind;
        QString path;
        const char* unit;
    } imports[] = {{"csv", fixture().csvPath, "rows"},
                   {"xlsx", fixture().xlsxPath, "rows"},
                   {"tellico", fixture().tellicoPath, "entries"}};
    for (const auto& [kind, path, unit] : imports) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--peak-of=") + path});
        long long kb = 0;
        long long rows = 0;
        if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0
            || std::sscanf(child.readAllStandardOutput().constData(), "%lld %lld", &kb, &rows) != 2) {
            std::printf("peak memory of the %s import: not measured\n", kind);
            continue;
        }
        const double megabytes = double(kb) / 1024;
        std::printf("peak memory of the %s import, %lld %s, fresh process: %+.1f MB over its peak before  "
                    "goal <= %g MB: %s\n",
                    kind, rows, unit, megabytes, peakGoalMegabytes, megabytes <= peakGoalMegabytes ? "met" : "NOT met");
    }
}

qint64 cardsWanted(int& argc, char** argv)
{
    qint64 cards = 100000;
    if (const char* env = std::getenv("LUMIVO_BENCH_CARDS"))
        cards = std::atoll(env);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--cards=", 8) == 0) {
            cards = std::atoll(argv[i] + 8);
            for (int j = i; j < argc - 1; ++j)
                argv[j] = argv[j + 1];
            --argc;
            --i;
        }
    }
    return lumivo::bench::smallRun() ? 1000 : std::clamp<qint64>(cards, 1, maxCards);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 2 && std::strncmp(argv[1], "--peak-of=", 10) == 0)
        return measurePeak(QString::fromLocal8Bit(argv[1] + 10));

    Fixture& f = fixture();
    f.cards = cardsWanted(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    f.make();
    std::printf("%lld rows, csv %lld bytes, xlsx %lld bytes, tellico xml %lld bytes (%lld loans), collection %lld "
                "bytes\n",
                static_cast<long long>(f.cards), static_cast<long long>(QFileInfo(f.csvPath).size()),
                static_cast<long long>(QFileInfo(f.xlsxPath).size()),
                static_cast<long long>(QFileInfo(f.tellicoPath).size()), static_cast<long long>(f.tellicoLoans),
                static_cast<long long>(archiveBytes()));

    // Each baseline first, so that the table shows each ratio. The number of
    // iterations follows the wall clock: the writes wait for the disc.
    const struct {
        const char* name;
        void (*run)(benchmark::State&);
    } all[] = {{"RawReadCsvWriteArchive", RawReadCsvWriteArchive},   {"ImportCsv", ImportCsv},
               {"RawUnzipXmlWriteArchive", RawUnzipXmlWriteArchive}, {"ImportXlsx", ImportXlsx},
               {"RawXmlWriteArchive", RawXmlWriteArchive},           {"ImportTellico", ImportTellico}};
    for (const auto& b : all)
        benchmark::RegisterBenchmark(b.name, b.run)
            ->Apply([](auto* each) { lumivo::bench::sizes(each, {fixture().cards}); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    const std::string at = "/" + std::to_string(f.cards);
    const struct {
        const char* label;
        const char* measured;
        const char* baseline;
        double most;
    } goals[] = {{"csv import / raw read + raw write", "ImportCsv", "RawReadCsvWriteArchive", 2},
                 {"xlsx import / unzip + xml read + raw write", "ImportXlsx", "RawUnzipXmlWriteArchive", 2},
                 {"tellico import / xml read + raw write", "ImportTellico", "RawXmlWriteArchive", 2}};
    lumivo::bench::RatioReporter reporter;
    for (const auto& g : goals)
        reporter.show(g.measured + at, g.baseline + at, "x_base");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::vector<lumivo::bench::Goal> lines;
    for (const auto& g : goals) {
        lines.push_back({g.label + std::string(", wall"), g.measured + at, g.baseline + at, g.most});
        lines.push_back(
            {g.label + std::string(", cpu"), g.measured + at, g.baseline + at, g.most, lumivo::bench::Time::Cpu});
    }
    std::printf("\n");
    lumivo::bench::printGoals(reporter, lines);
    printPeaks();
    return 0;
}
