#include "storage/SearchMatch.h"

#include "storage/RecordFile.h"
#include "storage/TextCodec.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace storage {
namespace {

bool isTrimmableByte(char c) { return static_cast<unsigned char>(c) <= 32; }

char lowerByte(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }

// The key in the code page, or nullopt when it holds a character the code page
// lacks: the stored text can never hold that character.
std::optional<QByteArray> exactCodePage(const QString& text)
{
    const QByteArray bytes = toCodePage(text);
    if (fromCodePage(bytes) != text)
        return std::nullopt;
    return bytes;
}

QByteArrayView trimmedBytes(QByteArrayView bytes)
{
    qsizetype begin = 0;
    qsizetype end = bytes.size();
    while (begin < end && isTrimmableByte(bytes[begin]))
        ++begin;
    while (end > begin && isTrimmableByte(bytes[end - 1]))
        --end;
    return bytes.sliced(begin, end - begin);
}

// Reads the archive in runs of records, calling visit(position, record bytes)
// after counted(number of cards).
template<typename Counted, typename Visit>
bool forEachStoredRecord(const QString& path, int recordSize, Counted counted, Visit visit)
{
    const qint64 runCards = std::max<qint64>(1, (1 << 20) / recordSize);
    RecordFile file(path, recordSize);
    if (!file.open())
        return false;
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
        if (!isBlank(box.typed))
            ++filled_;
        const int index = layout.indexOf(box.field);
        if (box.typed.isEmpty() || index < 0)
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
        const char* field = record + key.offset;
        const int length = std::min<int>(static_cast<unsigned char>(field[0]), key.capacity);
        const char* begin = field + 1;
        const char* end = begin + length;
        while (begin < end && isTrimmableByte(*begin))
            ++begin;
        while (end > begin && isTrimmableByte(end[-1]))
            --end;
        const qsizetype size = end - begin;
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
    const bool ok = forEachStoredRecord(path, layout.recordSize(), counted, [&](qint64, const char* record) {
        if (matcher.matches(record))
            lines.add(builder, record);
    });
    if (!ok)
        return std::nullopt;
    return LineList(std::move(lines));
}

bool forEachCardWithLine(const QString& path, const RecordLayout& layout, const LinePieces& line,
                         const QString& chosen,
                         const std::function<void(qint64 position, const Record& card)>& visit)
{
    const LineBuilder builder(line, layout);
    // A line holding a character the code page lacks was never built from a card.
    const std::optional<QByteArray> wanted = exactCodePage(trimmed(chosen));
    const int S = layout.recordSize();
    std::vector<char> built(size_t(builder.maxLength()) + 1);
    return forEachStoredRecord(path, S, [](qint64) {}, [&](qint64 position, const char* record) {
        if (!wanted)
            return;
        // The non-blank text of the line's first piece must begin the chosen
        // line: most cards are told apart by it without building their line.
        const qsizetype first = builder.writeTo(built.data(), record, 1);
        qsizetype from = 0;
        qsizetype to = first;
        while (from < to && isTrimmableByte(built[size_t(from)]))
            ++from;
        while (to > from && isTrimmableByte(built[size_t(to - 1)]))
            --to;
        if (to > from
            && (to - from > wanted->size()
                || std::memcmp(built.data() + from, wanted->constData(), size_t(to - from)) != 0))
            return;
        const qsizetype length = builder.writeTo(built.data(), record);
        const QByteArrayView line = trimmedBytes(QByteArrayView(built.data(), length));
        if (line.size() != wanted->size() || std::memcmp(line.data(), wanted->constData(), size_t(line.size())) != 0)
            return;
        visit(position, Record::decode(layout, QByteArray::fromRawData(record, S)));
    });
}

} // namespace storage
