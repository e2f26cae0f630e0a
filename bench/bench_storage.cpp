// Archive browsing and reading, on DVD collections of 10, 1,000 and 100,000 cards.
//
//  - EditorStep: what one press of a browse button costs: open the file, count,
//    read one card, close, read the card's photo.
//  - ReadEveryCard (one read per card) and ReadEveryCardInRuns (forEachCard) beside
//    ReadFileBytesOnce: reading and decoding every card of the archive against
//    reading the same file's bytes in one go; their ratio is the cost of record
//    handling and decoding.
#include "BenchFixtures.h"
#include "BenchSizes.h"
#include "storage/CardBrowser.h"
#include "storage/CardLayouts.h"
#include "storage/PhotoStore.h"
#include "storage/ProgramFolder.h"
#include "storage/RecordFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

using namespace storage;

namespace {

const int photoCount = 16; // photos laid down for the cards the step visits

struct Fixture {
    QTemporaryDir dir;
    std::map<qint64, QString> archives; // card count -> path

    // The collection "BenchN.dvd" with n cards, and photos for the cards the
    // benchmark visits. Made once per size.
    QString archive(qint64 n)
    {
        auto found = archives.find(n);
        if (found != archives.end())
            return found->second;
        setProgramFolder(dir.path());
        const QString name = QStringLiteral("Bench%1").arg(n);
        const QString path = programPath(name + QStringLiteral(".dvd"));

        const RecordLayout& layout = dvdCardLayout();
        std::vector<QByteArray> samples;
        for (int k = 0; k < 7; ++k) {
            Record card(layout);
            for (int i = 0; i < layout.fieldCount(); ++i)
                card.setAt(i, QStringLiteral("Campo %1 della scheda %2, città è perché ")
                                  .arg(i)
                                  .arg(k)
                                  .repeated(8)
                                  .left(layout.capacity(i) - (i * 7 + k) % 40));
            samples.push_back(card.encode());
        }
        lumivo::bench::writeArchive(path, n, [&](qint64 i) { return samples[size_t(i % qint64(samples.size()))]; });

        const QImage photo = lumivo::bench::patternPhoto(640, 360);
        const PhotoNaming naming = PhotoNaming::dvdCollection(name);
        for (int k = 0; k < photoCount && k < n; ++k)
            writePhoto(naming.path(visited(n, k)), photo);
        archives[n] = path;
        return path;
    }

    // The k-th card the editor step reads: spread over the whole archive.
    static qint64 visited(qint64 n, int k) { return lumivo::bench::visited(n, k); }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void EditorStep(benchmark::State& state)
{
    const qint64 n = state.range(0);
    const QString path = fixture().archive(n);
    const PhotoNaming naming = PhotoNaming::dvdCollection(QStringLiteral("Bench%1").arg(n));
    int k = 0;
    for (auto _ : state) {
        const qint64 p = Fixture::visited(n, k);
        k = (k + 1) % photoCount;
        // "Next" from the card before p reads card p.
        const BrowseOutcome step =
            browse(path, dvdCardLayout(), BrowseMove::Next, p > 1 ? QString::number(p - 1) : QString());
        if (step.result != BrowseOutcome::Result::Read || step.position != p)
            state.SkipWithError("browse did not read the card");
        const std::optional<QImage> photo = readPhoto(naming.path(p));
        if (!photo)
            state.SkipWithError("photo missing");
        benchmark::DoNotOptimize(step.card);
        benchmark::DoNotOptimize(photo);
    }
}
BENCHMARK(EditorStep)->Apply([](auto* b) { lumivo::bench::sizes(b, {10, 100000}); }) -> Unit(benchmark::kMicrosecond);

// The card step without the photo, to show how the step's time divides.
void EditorStepCardOnly(benchmark::State& state)
{
    const qint64 n = state.range(0);
    const QString path = fixture().archive(n);
    int k = 0;
    for (auto _ : state) {
        const qint64 p = Fixture::visited(n, k);
        k = (k + 1) % photoCount;
        benchmark::DoNotOptimize(readCard(path, dvdCardLayout(), p));
    }
}
BENCHMARK(EditorStepCardOnly)->Apply([](auto* b) {
                                 lumivo::bench::sizes(b, {10, 100000});
                             }) -> Unit(benchmark::kMicrosecond);

void ReadFileBytesOnce(benchmark::State& state)
{
    // The whole file through one reused buffer: the cost of the bytes alone.
    const QString path = fixture().archive(state.range(0));
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    qint64 bytes = 0;
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        qint64 got = 0;
        while ((got = file.read(buffer.data(), buffer.size())) > 0)
            bytes += got;
        benchmark::DoNotOptimize(buffer.constData());
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(ReadFileBytesOnce)->Apply([](auto* b) {
                                lumivo::bench::sizes(b, {1000, 100000});
                            }) -> Unit(benchmark::kMillisecond);

void ReadEveryCard(benchmark::State& state)
{
    const QString path = fixture().archive(state.range(0));
    const RecordLayout& layout = dvdCardLayout();
    qint64 cards = 0;
    for (auto _ : state) {
        RecordFile file(path, layout.recordSize());
        file.open();
        const qint64 n = file.count();
        QByteArray bytes;
        for (qint64 p = 1; p <= n; ++p) {
            if (!file.read(p, bytes)) {
                state.SkipWithError("read failed");
                break;
            }
            const Record card = Record::decode(layout, bytes);
            benchmark::DoNotOptimize(card.at(0).constData());
        }
        file.close();
        cards += n;
    }
    state.SetItemsProcessed(cards);
    state.SetBytesProcessed(cards * layout.recordSize());
}
BENCHMARK(ReadEveryCard)->Apply([](auto* b) {
                            lumivo::bench::sizes(b, {1000, 100000});
                        }) -> Unit(benchmark::kMillisecond);

// The same through forEachCard, which reads the file in runs of records.
void ReadEveryCardInRuns(benchmark::State& state)
{
    const QString path = fixture().archive(state.range(0));
    qint64 cards = 0;
    for (auto _ : state) {
        forEachCard(path, dvdCardLayout(), [&](qint64, const Record& card) {
            benchmark::DoNotOptimize(card.at(0).constData());
            ++cards;
            return true;
        });
    }
    state.SetItemsProcessed(cards);
    state.SetBytesProcessed(cards * dvdCardLayout().recordSize());
}
BENCHMARK(ReadEveryCardInRuns)->Apply([](auto* b) {
                                  lumivo::bench::sizes(b, {1000, 100000});
                              }) -> Unit(benchmark::kMillisecond);

// Every record read through the record file, not decoded: separates the cost of
// one read per card from the cost of decoding.
void ReadEveryRecordRaw(benchmark::State& state)
{
    const QString path = fixture().archive(state.range(0));
    const int S = dvdCardLayout().recordSize();
    qint64 cards = 0;
    for (auto _ : state) {
        RecordFile file(path, S);
        file.open();
        const qint64 n = file.count();
        QByteArray bytes;
        for (qint64 p = 1; p <= n; ++p)
            file.read(p, bytes);
        benchmark::DoNotOptimize(bytes.constData());
        file.close();
        cards += n;
    }
    state.SetItemsProcessed(cards);
    state.SetBytesProcessed(cards * S);
}
BENCHMARK(ReadEveryRecordRaw)->Apply([](auto* b) {
                                 lumivo::bench::sizes(b, {1000, 100000});
                             }) -> Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv); // picture plugins are found through the application
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
