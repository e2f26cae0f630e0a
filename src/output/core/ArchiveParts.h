#pragma once
// A pass over a whole archive (the collection's views, its statistics) in
// parts, each on a thread of its own with a file of its own: reading the
// file's bytes is most of a pass, and it shares out. The parts are stretches
// of the archive one after another in record order, so that a caller merging
// what its parts found in part order sees the cards as one pass would.
#include "storage/RecordFile.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace output {

// No pass goes in more parts than this: a caller may keep a state for each.
inline constexpr int mostPassParts = 4;

// How many parts a pass over `cards` cards goes in: one below a few thousand,
// where a thread costs more than it saves, else one per core up to four.
int passPartsFor(qint64 cards);

// For the tests: the fewest cards a pass shares out, and how many parts it
// then makes (0: one per core). A negative number puts back the program's own.
void setPassParts(qint64 fewestCards, int parts);

// Runs work(part) for every part 0..parts-1, the first on this thread; a part
// whose thread cannot be had runs here too.
void inParts(int parts, const std::function<void(int part)>& work);

// Goes through every card of the archive at `path` in passPartsFor(cards)
// parts: visit(part, position, record) for each card of a part, done(part) on
// the part's thread once its stretch is over. The number of cards gone
// through (0 for a missing archive, which is not created), or nullopt when
// the archive cannot be opened or read. Positions are 1-based and fit four
// bytes: an archive beyond that is gone through up to it.
template <typename Visit, typename Done>
std::optional<qint64> forEachCardInParts(const QString& path, int recordSize, Visit visit, Done done)
{
    qint64 n = 0;
    {
        storage::RecordFile file(path, recordSize);
        switch (file.openForReading()) {
        case storage::RecordFile::ReadOpen::Opened:
            n = std::min<qint64>(file.count(), std::numeric_limits<quint32>::max() - 1);
            break;
        case storage::RecordFile::ReadOpen::Missing:
            return qint64(0);
        case storage::RecordFile::ReadOpen::Failed:
            return std::nullopt;
        }
    }
    const int parts = passPartsFor(n);
    const qint64 runCards = std::max<qint64>(1, (512 << 10) / recordSize);
    std::vector<char> failed(static_cast<size_t>(parts), 0);
    inParts(parts, [&](int part) {
        const qint64 from = 1 + n * part / parts;
        const qint64 to = n * (part + 1) / parts;
        if (from <= to) {
            storage::RecordFile file(path, recordSize);
            if (file.openForReading() != storage::RecordFile::ReadOpen::Opened) {
                failed[size_t(part)] = 1;
                return;
            }
            QByteArray run;
            for (qint64 first = from; first <= to;) {
                const qint64 got = file.readRun(first, std::min(runCards, to - first + 1), run);
                if (got <= 0) {
                    failed[size_t(part)] = 1;
                    return;
                }
                const char* data = run.constData();
                for (qint64 k = 0; k < got; ++k)
                    visit(part, quint32(first + k), data + k * recordSize);
                first += got;
            }
        }
        done(part);
    });
    if (std::any_of(failed.cbegin(), failed.cend(), [](char f) { return f != 0; }))
        return std::nullopt;
    return n;
}

} // namespace output
