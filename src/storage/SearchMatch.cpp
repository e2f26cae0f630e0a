#include "storage/SearchMatch.h"

#include "storage/CodePageBytes.h"
#include "storage/RecordFile.h"
#include "storage/TextCodec.h"

#include <algorithm>
#include <string_view>

namespace storage {
namespace {

// Reads the archive in runs of records, calling visit(position, record bytes)
// after counted(number of cards). Runs of 512 KB: few reads, and a run just
// read is still in the processor's nearer cache while it is visited.
template <typename Counted, typename Visit>
bool forEachStoredRecord(const QString& path, int recordSize, Counted counted, Visit visit)
{
    const qint64 runCards = std::max<qint64>(1, (512 << 10) / recordSize);
    RecordFile file(path, recordSize);
    // Only read: a read-only archive is searched all the same, and a missing one
    // is an empty archive, left uncreated.
    switch (file.openForReading()) {
    case RecordFile::ReadOpen::Opened:
        break;
    case RecordFile::ReadOpen::Missing:
        counted(0);
        return true;
    case RecordFile::ReadOpen::Failed:
        return false;
    }
    const qint64 n = file.count();
    counted(n);
    QByteArray run;
    for (qint64 first = 1; first <= n;) {
        const qint64 got = file.readRun(first, std::min(runCards, n - first + 1), run);
        if (got <= 0)
            return false;
        const char* data = run.constData();
        for (qint64 k = 0; k < got; ++k)
            visit(first + k, data + k * recordSize);
        first += got;
    }
    return true;
}

} // namespace

SearchMatcher::SearchMatcher(const RecordLayout& layout, const QList<SearchBoxText>& boxes)
{
    for (const SearchBoxText& box : boxes) {
        // A box holding only blanks is no criterion at all: it neither counts as
        // filled nor as found, so it can never stand in for a filled box.
        if (isBlank(box.typed))
            continue;
        ++filled_;
        const int index = layout.indexOf(box.field);
        if (index < 0)
            continue; // never found
        const std::optional<QByteArray> bytes = exactCodePage(lowerAscii(box.typed));
        if (!bytes || bytes->size() > layout.capacity(index))
            continue; // can never occur in the field
        keys_.push_back(Key {layout.offset(index), layout.capacity(index), *bytes});
    }
}

int SearchMatcher::found(const char* record) const
{
    int m = 0;
    char folded[256];
    for (const Key& key : keys_) {
        const QByteArrayView text = trimmedBytes(fieldBytes(record, key.offset, key.capacity));
        const char* begin = text.data();
        const char* end = begin + text.size();
        const qsizetype size = text.size();
        if (size < key.folded.size())
            continue;
        std::transform(begin, end, folded, lowerByte);
        if (std::string_view(folded, size_t(size))
                .find(std::string_view(key.folded.constData(), size_t(key.folded.size())))
            != std::string_view::npos)
            ++m;
    }
    return m;
}

bool SearchMatcher::matches(const char* record) const
{
    if (filled_ == 0)
        return true;
    if (int(keys_.size()) < filled_)
        return false; // fewer boxes could ever be found than are filled
    return found(record) >= filled_;
}

std::optional<LineList> searchArchive(const QString& path, const RecordLayout& layout, const SearchMatcher& matcher,
                                      const LinePieces& line)
{
    // The lines are sorted in runs while the archive is still being read.
    LineSorter lines {LineBuilder(line, layout)};
    // Room for every card's line: only the pages the lines fill are ever touched.
    const auto counted = [&](qint64 n) {
        if (matcher.filled() == 0)
            lines.reserve(n);
    };
    const bool ok = forEachStoredRecord(path, layout.recordSize(), counted, [&](qint64 position, const char* record) {
        if (matcher.matches(record))
            lines.add(record, position);
    });
    if (!ok)
        return std::nullopt;
    return lines.finish();
}

std::optional<LineList> listArchive(const QString& path, const RecordLayout& layout, const LinePieces& line,
                                    const QString& requiredField)
{
    const int S = layout.recordSize();
    RecordFile file(path, S);
    switch (file.openForReading()) {
    case RecordFile::ReadOpen::Opened:
        break;
    case RecordFile::ReadOpen::Missing:
        return LineList();
    case RecordFile::ReadOpen::Failed:
        return std::nullopt;
    }
    // The whole file is kept and each line built only when the list shows it,
    // so a long list opens at about the cost of reading its file: one read
    // straight into the buffer the list keeps, then one pass over the kept
    // bytes for the records that are lines.
    const qint64 n = file.count();
    QByteArray records(n * S, Qt::Uninitialized);
    if (n > 0 && file.readRunInto(1, n, records.data()) != n)
        return std::nullopt; // a read error, or a file cut short while it was read
    file.close();
    LineBuilder builder(line, layout);
    const int required = layout.indexOf(requiredField);
    if (required < 0)
        return LineList(std::move(records), S, std::move(builder));
    // While every record so far is a line nothing is noted; the first record
    // left out starts the list of those that are.
    const int offset = layout.offset(required);
    const int capacity = layout.capacity(required);
    const char* const data = records.constData();
    std::vector<quint32> listed;
    bool leftOut = false;
    for (qint64 k = 0; k < n; ++k) {
        const bool blank = isBlankField(data + k * S, offset, capacity);
        if (blank && !leftOut) {
            leftOut = true;
            listed.reserve(size_t(n - 1));
            for (qint64 j = 0; j < k; ++j)
                listed.push_back(quint32(j));
        } else if (!blank && leftOut) {
            listed.push_back(quint32(k));
        }
    }
    if (!leftOut)
        return LineList(std::move(records), S, std::move(builder));
    return LineList(std::move(records), S, std::move(builder), std::move(listed));
}

} // namespace storage
