// The export of a DVD collection (100,000 cards by default) beside baselines
// measured in the same run:
//
//  - RawReadArchive: the archive's bytes read once; FillGrid (opening the
//    export window: the grid model takes the archive and gives the first
//    screenful of cells) is measured against it. The model reads records as
//    the grid shows them, so the whole archive is read only by the export.
//  - WriteExport (the .xls file of the export, streamed through a temporary
//    file and renamed over the target, as the window writes it) against
//    RawReadWriteXls: the archive's bytes read once plus as many bytes as the
//    .xls file holds written.
//  - WriteCsv (the CSV file of "Salva come...") against RawReadWriteCsv: the
//    archive's bytes read once plus as many bytes as the CSV file holds written.
//  - WriteXlsx (the Excel workbook) against MinimalXlsx: a program that only
//    hands libxlsxwriter the same cells (text cells with the text format),
//    already in UTF-8, in constant-memory mode.
//
// The raw writes of the baselines end with an fsync, as the exports do before
// their rename: an export never gives up the old file before the new one is
// on the disc, and a raw write that is as durable is the fair comparison (one
// that leaves its bytes in the page cache would measure the disc's absence).
// The raw writes neither rename nor check anything else.
//
// The ratios, in wall-clock time and in this thread's processor time, are
// printed after the run: the median and the range of the ratios over
// five interleaved repetitions (or --benchmark_repetitions=N), each against its
// goal in that time (the CSV file's: 1.5x in wall-clock time, 2x in processor
// time, of which its baseline spends little beyond the system's copying). The
// size comes from --cards=N or the environment variable LUMIVO_BENCH_CARDS;
// LUMIVO_BENCH_SMALL=1 keeps 1,000 cards and runs each benchmark once. From
// 100,000 cards on the archive is kept in the benchmark cache (MillionCards.h)
// and the run first checks that the free memory holds it beside the files it
// writes. What only one benchmark needs (the .xls file's size, the cells in
// UTF-8 for the minimal workbook) is made when that benchmark first runs, so a
// run of the CSV file alone at a million cards
// (--benchmark_filter='RawReadWriteCsv|WriteCsv') makes none of it.
#include "dvd/DvdExport.h"
#include "output/core/ExportModel.h"
#include "output/core/SpreadsheetWriter.h"
#include "output/core/WorkbookWriters.h"
#include "storage/CardLayouts.h"
#include "storage/ProgramFolder.h"
#include "storage/RecordLayout.h"
#include "storage/TextCodec.h"
#include "storage/WholeFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "BenchFixtures.h"
#include "BenchSizes.h"
#include "MillionCards.h"
#include "Ratios.h"

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

using namespace storage;

namespace {

// Raise whenever the cards below come out other than they did: a cached
// archive of an older version is then never used.
const int generatorVersion = 1;

struct Fixture {
    QTemporaryDir dir;
    qint64 cards = 100000;
    QString archivePath;
    qint64 csvBytes = 0;
    std::unique_ptr<output::ExportModel> model; // filled once for the writes

    void make()
    {
        setProgramFolder(dir.path());
        archivePath = programPath(QStringLiteral("Bench.dvd"));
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
        lumivo::bench::archiveAt(archivePath, QStringLiteral("export"), generatorVersion, cards, layout.recordSize(),
                                 [&](qint64 i) { return samples[size_t(i % qint64(samples.size()))]; });

        model = std::make_unique<output::ExportModel>(dvd::dvdExportDescriptor().columns);
        model->fill(archivePath, layout);
        if (model->cardCount() != cards)
            qFatal("the model did not read every card");
    }

    output::SheetContent content() const
    {
        output::SheetContent c;
        c.sheetName = dvd::dvdExportDescriptor().sheetName;
        for (const output::ExportColumn& column : dvd::dvdExportDescriptor().columns)
            c.headers.append({column.header, column.fileWidth});
        c.rows = model->cardCount();
        c.row = [m = model.get()](qint64 row, QByteArrayView* cells) { m->rowCells(row, cells); };
        return c;
    }

    // The size of the export file, so that the raw write moves the same bytes.
    qint64 exportBytes()
    {
        if (exportBytes_ > 0)
            return exportBytes_;
        const QString path = programPath(QStringLiteral("size.xls"));
        storage::WholeFile file(path);
        const output::ExportModel::Pass pass(*model);
        if (!file.open(QIODevice::WriteOnly) || !output::writeSpreadsheet(file, content()) || !file.commit())
            qFatal("cannot write the export");
        exportBytes_ = QFile(path).size();
        QFile::remove(path);
        return exportBytes_;
    }

    // The cells of every row in UTF-8, each ending in a NUL, for the minimal
    // workbook (header row first).
    const std::vector<std::vector<std::string>>& utf8Cells()
    {
        if (!utf8Cells_.empty())
            return utf8Cells_;
        const output::SheetContent c = content();
        std::vector<std::string> header;
        for (const output::SheetHeader& h : c.headers)
            header.push_back(h.text.toStdString());
        utf8Cells_.push_back(header);
        const output::ExportModel::Pass pass(*model);
        std::vector<QByteArrayView> cells(size_t(c.headers.size()));
        for (qint64 r = 0; r < c.rows; ++r) {
            c.row(r, cells.data());
            std::vector<std::string> row;
            for (const QByteArrayView cell : cells)
                row.push_back(storage::fromCodePage(cell.data(), cell.size()).trimmed().toStdString());
            utf8Cells_.push_back(std::move(row));
        }
        return utf8Cells_;
    }

private:
    qint64 exportBytes_ = 0;
    std::vector<std::vector<std::string>> utf8Cells_;
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void RawReadArchive(benchmark::State& state)
{
    qint64 bytes = 0;
    for (auto _ : state)
        bytes += lumivo::bench::readStreamed(fixture().archivePath);
    state.SetBytesProcessed(bytes);
}

void FillGrid(benchmark::State& state)
{
    output::ExportModel model(dvd::dvdExportDescriptor().columns);
    for (auto _ : state) {
        model.fill(fixture().archivePath, dvdCardLayout());
        // What the grid then shows first: a screenful of rows, every column.
        for (int r = 0; r < std::min(40, model.rowCount()); ++r)
            for (int c = 0; c < model.columnCount(); ++c)
                benchmark::DoNotOptimize(model.data(model.index(r, c)));
        if (model.cardCount() != fixture().cards)
            state.SkipWithError("not every card was read");
    }
    state.SetItemsProcessed(state.iterations() * fixture().cards);
}

// `bytes` bytes written in large chunks, then synced to the disc.
void rawWrite(const QString& path, qint64 bytes)
{
    static const QByteArray chunk(1 << 20, 'x');
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered);
    for (qint64 left = bytes; left > 0; left -= chunk.size())
        file.write(chunk.constData(), std::min<qint64>(left, chunk.size()));
    ::fsync(file.handle());
    file.close();
}

// Runs `work` once per iteration. The file it writes is removed before each
// one, outside the timing: every write makes a new file, so no iteration pays
// for giving up the pages of the one before and the first alone does not.
template <typename Work> void timed(benchmark::State& state, const QString& written, Work work)
{
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(written);
        state.ResumeTiming();
        if (!work())
            state.SkipWithError("the write failed");
    }
}

void WriteExport(benchmark::State& state)
{
    const QString path = programPath(dvd::dvdExportDescriptor().outputFile);
    const output::SheetContent content = fixture().content();
    timed(state, path, [&] {
        storage::WholeFile file(path);
        const output::ExportModel::Pass pass(*fixture().model);
        return file.open(QIODevice::WriteOnly) && output::writeSpreadsheet(file, content) && file.commit();
    });
    state.SetBytesProcessed(state.iterations() * fixture().exportBytes());
}

void RawReadWriteXls(benchmark::State& state)
{
    const QString path = programPath(QStringLiteral("raw.xls"));
    const qint64 bytes = fixture().exportBytes();
    timed(state, path, [&] {
        lumivo::bench::readStreamed(fixture().archivePath);
        rawWrite(path, bytes);
        return true;
    });
}

void RawReadWriteCsv(benchmark::State& state)
{
    const QString path = programPath(QStringLiteral("raw.csv"));
    timed(state, path, [&] {
        lumivo::bench::readStreamed(fixture().archivePath);
        rawWrite(path, fixture().csvBytes);
        return true;
    });
}

void WriteCsv(benchmark::State& state)
{
    const output::SheetContent content = fixture().content();
    const QString path = programPath(QStringLiteral("Bench.csv"));
    timed(state, path, [&] {
        storage::WholeFile file(path);
        const output::ExportModel::Pass pass(*fixture().model);
        return file.open(QIODevice::WriteOnly) && output::writeCsv(file, content) && file.commit();
    });
}

void MinimalXlsx(benchmark::State& state)
{
    const QByteArray path = QFile::encodeName(programPath(QStringLiteral("minimal.xlsx")));
    QByteArray folder = QFile::encodeName(fixture().dir.path());
    const std::vector<std::vector<std::string>>& utf8Cells = fixture().utf8Cells();
    timed(state, QFile::decodeName(path), [&] {
        lxw_workbook_options options {};
        options.constant_memory = LXW_TRUE;
        options.tmpdir = folder.data();
        lxw_workbook* workbook = workbook_new_opt(path.constData(), &options);
        lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Collezione DVD");
        // The same cells: text cells with the text format, empty fields left out.
        lxw_format* text = workbook_add_format(workbook);
        format_set_num_format(text, "@");
        for (size_t r = 0; r < utf8Cells.size(); ++r)
            for (size_t c = 0; c < utf8Cells[r].size(); ++c)
                if (!utf8Cells[r][c].empty())
                    worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), utf8Cells[r][c].c_str(), text);
        return workbook_close(workbook) == LXW_NO_ERROR;
    });
}

void WriteXlsx(benchmark::State& state)
{
    const output::SheetContent content = fixture().content();
    const QString folder = fixture().dir.path();
    const QString path = programPath(QStringLiteral("Bench.xlsx"));
    timed(state, path, [&] {
        storage::WholeFile file(path);
        const output::ExportModel::Pass pass(*fixture().model);
        return file.open(QIODevice::WriteOnly) && output::writeWorkbook(file.fileName(), folder, content)
               && file.commit();
    });
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Fixture& f = fixture();
    f.cards = lumivo::bench::benchCards(argc, argv);
    lumivo::bench::RepeatedArgs args(argc, argv);
    benchmark::Initialize(&args.argc(), args.argv());
    if (benchmark::ReportUnrecognizedArguments(args.argc(), args.argv()))
        return 1;

    f.make();
    {
        // The CSV file's size, for the raw write beside it.
        storage::WholeFile file(programPath(QStringLiteral("size.csv")));
        const output::ExportModel::Pass pass(*f.model);
        if (!file.open(QIODevice::WriteOnly) || !output::writeCsv(file, f.content()) || !file.commit())
            qFatal("cannot write the CSV file");
        f.csvBytes = QFile(programPath(QStringLiteral("size.csv"))).size();
        QFile::remove(programPath(QStringLiteral("size.csv")));
    }
    std::printf("%lld cards, archive %lld bytes, CSV file %lld bytes\n", static_cast<long long>(f.cards),
                static_cast<long long>(QFile(f.archivePath).size()), static_cast<long long>(f.csvBytes));
    // Read once before any timing. Each write leaves its file in the page cache
    // beside the archive, the CSV file's and its raw copy's bytes at most at a
    // time (each file is removed before the next write).
    if (!lumivo::bench::enoughMemoryFor(f.archivePath, 2 * f.csvBytes + f.cards * 200 + (256 << 20)))
        return 1;

    // Each baseline first, so that the table shows each ratio. The number of
    // iterations follows the wall clock: the writes wait for the disc.
    const struct {
        const char* name;
        void (*run)(benchmark::State&);
    } all[] = {{"RawReadArchive", RawReadArchive},   {"FillGrid", FillGrid},
               {"RawReadWriteXls", RawReadWriteXls}, {"WriteExport", WriteExport},
               {"RawReadWriteCsv", RawReadWriteCsv}, {"WriteCsv", WriteCsv},
               {"MinimalXlsx", MinimalXlsx},         {"WriteXlsx", WriteXlsx}};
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
        double most; // in wall-clock time
        double mostCpu; // in processor time
    } goals[] = {{"opening the window (fill) / raw read", "FillGrid", "RawReadArchive", 2, 2},
                 {"xls / raw read + raw write", "WriteExport", "RawReadWriteXls", 2, 2},
                 {"csv / raw read + raw write", "WriteCsv", "RawReadWriteCsv", 1.5, 2},
                 {"xlsx / libxlsxwriter alone", "WriteXlsx", "MinimalXlsx", 1.3, 1.3}};
    lumivo::bench::RatioReporter reporter;
    for (const auto& g : goals)
        reporter.show(g.measured + at, g.baseline + at, "x_base");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::vector<lumivo::bench::Goal> lines;
    for (const auto& g : goals) {
        lines.push_back({g.label + std::string(", wall"), g.measured + at, g.baseline + at, g.most});
        lines.push_back(
            {g.label + std::string(", cpu"), g.measured + at, g.baseline + at, g.mostCpu, lumivo::bench::Time::Cpu});
    }
    std::printf("\n");
    lumivo::bench::printGoals(reporter, lines);
    return 0;
}
