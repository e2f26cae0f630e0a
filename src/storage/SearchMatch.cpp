#include "storage/SearchMatch.h"

#include "storage/CodePageBytes.h"
#include "storage/RecordFile.h"
#include "storage/TextCodec.h"

#include <algorithm>
#include <string_view>

namespace storage {
namespace {

// Reads the archive in runs of records, calling visit(position, record bytes)
// after counted(number of cards).
template<typename Counted, typename Visit>
bool forEachStoredRecord(const QString& path, int recordSize, Counted counted, Visit visit)
{
    const qint64 runCards = std::max<qint64>(1, (1 << 20) / recordSize);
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
        if (std::string_view(folded, size_t(size)).find(
                std::string_view(key.folded.constData(), size_t(key.folded.size())))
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

std::optional<LineList> searchArchive(const QString& path, const RecordLayout& layout,
                                      const SearchMatcher& matcher, const LinePieces& line)
{
    const LineBuilder builder(line, layout);
    CodePageLines lines;
    // Room for every card's line: only the pages the lines fill are ever touched.
    const auto counted = [&](qint64 n) {
        if (matcher.filled() == 0)
            lines.reserve(n, n * builder.maxLength());
    };
    const bool ok = forEachStoredRecord(path, layout.recordSize(), counted, [&](qint64 position, const char* record) {
        if (matcher.matches(record))
            lines.add(builder, record, position);
    });
    if (!ok)
        return std::nullopt;
    return LineList(std::move(lines));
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
    // so a long list opens at about the cost of reading its file. The file is
    // read in runs straight into place, and each run is looked over while it
    // is still in the cache.
    const qint64 n = file.count();
    const int required = layout.indexOf(requiredField);
    const qint64 runCards = std::max<qint64>(1, (256 << 10) / S);
    QByteArray records(n * S, Qt::Uninitialized);
    std::vector<quint32> listed;
    listed.reserve(size_t(n));
    for (qint64 first = 1; first <= n;) {
        const qint64 got = file.readRunInto(first, std::min(runCards, n - first + 1), records.data() + (first - 1) * S);
        if (got <= 0)
            return std::nullopt;
        for (qint64 k = first - 1; k < first - 1 + got; ++k) {
            if (required >= 0
                && trimmedBytes(fieldBytes(records.constData() + k * S, layout.offset(required),
                                           layout.capacity(required)))
                       .isEmpty())
                continue;
            listed.push_back(quint32(k));
        }
        first += got;
    }
    file.close();
    return LineList(std::move(records), S, LineBuilder(line, layout), std::move(listed));
}

} // namespace storage
