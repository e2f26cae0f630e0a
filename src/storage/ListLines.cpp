#include "storage/ListLines.h"

#include "storage/CodePageBytes.h"
#include "storage/TextCodec.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

namespace storage {

// Comparing two ranked lines byte by byte gives the order of
// compareAsciiCaseless on the decoded lines.
const std::array<unsigned char, 256>& sortRanks()
{
    static const std::array<unsigned char, 256> ranks = [] {
        std::array<char16_t, 256> folded {};
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            const QString c = lowerAscii(fromCodePage(&byte, 1));
            folded[b] = c.at(0).unicode();
        }
        std::array<int, 256> order {};
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return folded[a] < folded[b]; });
        std::array<unsigned char, 256> r {};
        int rank = 0;
        for (int i = 0; i < 256; ++i) {
            if (i > 0 && folded[order[i]] != folded[order[i - 1]])
                ++rank;
            r[order[i]] = static_cast<unsigned char>(rank);
        }
        return r;
    }();
    return ranks;
}

namespace {

// Compares two lines by their ranks from byte `from` on.
int compareRanked(QByteArrayView a, QByteArrayView b, qsizetype from)
{
    const std::array<unsigned char, 256>& ranks = sortRanks();
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = from; i < n; ++i) {
        const unsigned char x = ranks[static_cast<unsigned char>(a[i])];
        const unsigned char y = ranks[static_cast<unsigned char>(b[i])];
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace

QString filledTo(const QString& value, int width)
{
    if (width < 0)
        return value;
    if (value.size() >= width)
        return value.left(width);
    return value + QString(width - value.size(), QLatin1Char(' '));
}

QString buildLine(const LinePieces& pieces, const Record& record)
{
    QString line;
    for (const LinePiece& piece : pieces) {
        if (piece.kind == LinePiece::Kind::Literal)
            line += piece.text;
        else
            line += filledTo(trimmed(record.value(piece.text)), piece.width);
    }
    return line;
}

LineBuilder::LineBuilder(const LinePieces& pieces, const RecordLayout& layout)
{
    for (const LinePiece& piece : pieces) {
        Step step;
        if (piece.kind == LinePiece::Kind::Literal) {
            step.literal = toCodePage(piece.text);
            maxLength_ += step.literal.size();
        } else {
            step.field = layout.indexOf(piece.text);
            if (step.field >= 0) {
                step.offset = layout.offset(step.field);
                step.capacity = layout.capacity(step.field);
            }
            step.width = piece.width;
            maxLength_ += piece.width >= 0 ? piece.width : step.capacity;
        }
        steps_.push_back(step);
    }
}

qsizetype LineBuilder::writeTo(char* out, const char* record) const { return writeTo(out, record, steps_.size()); }

qsizetype LineBuilder::writeTo(char* out, const char* record, size_t steps) const
{
    char* at = out;
    for (size_t k = 0; k < steps && k < steps_.size(); ++k) {
        const Step& step = steps_[k];
        if (step.field < 0 && step.width < 0) {
            std::memcpy(at, step.literal.constData(), size_t(step.literal.size()));
            at += step.literal.size();
            continue;
        }
        const char* begin = nullptr;
        const char* end = nullptr;
        if (step.field >= 0) {
            const QByteArrayView text = trimmedBytes(fieldBytes(record, step.offset, step.capacity));
            begin = text.data();
            end = begin + text.size();
        }
        qsizetype size = end - begin;
        if (step.width >= 0 && size > step.width)
            size = step.width;
        if (size > 0)
            std::memcpy(at, begin, size_t(size));
        at += size;
        if (step.width > size) {
            std::memset(at, ' ', size_t(step.width - size));
            at += step.width - size;
        }
    }
    return at - out;
}

QByteArray LineBuilder::bytesOf(const char* record) const
{
    QByteArray line(maxLength_, Qt::Uninitialized);
    line.resize(writeTo(line.data(), record));
    return line;
}

void CodePageLines::reserve(qsizetype lines, qsizetype bytes)
{
    spans_.reserve(size_t(lines));
    positions_.reserve(size_t(lines));
    if (text_.size() < used_ + bytes)
        text_.resize(used_ + bytes);
}

char* CodePageLines::roomFor(qsizetype bytes)
{
    if (text_.size() - used_ < bytes)
        text_.resize(std::max(used_ + bytes, 2 * text_.size()));
    return text_.data() + used_;
}

void CodePageLines::add(const LineBuilder& builder, const char* record, qint64 position)
{
    const qsizetype length = builder.writeTo(roomFor(builder.maxLength()), record);
    spans_.emplace_back(used_, length);
    positions_.push_back(position);
    used_ += length;
}

void CodePageLines::add(QByteArrayView line, qint64 position)
{
    if (!line.isEmpty())
        std::memcpy(roomFor(line.size()), line.data(), size_t(line.size()));
    spans_.emplace_back(used_, line.size());
    positions_.push_back(position);
    used_ += line.size();
}

QByteArrayView CodePageLines::at(qsizetype i) const
{
    const auto& [offset, length] = spans_[size_t(i)];
    return QByteArrayView(text_.constData() + offset, length);
}

LineList::LineList(CodePageLines lines, Order order) : lines_(std::move(lines)), size_(lines_.size())
{
    const size_t n = size_t(lines_.size());
    if (order == Order::AsAdded) {
        order_.resize(n);
        std::iota(order_.begin(), order_.end(), quint32(0));
        return;
    }
    const std::array<unsigned char, 256>& ranks = sortRanks();
    // The first 32 ranks of each line, as four numbers kept beside the line's
    // index, settle most comparisons without leaving the array being sorted:
    // titles often share their first few words, and a tie sends the sort to
    // the lines themselves, spread over the whole buffer. A line shorter than
    // that is padded with the lowest rank, so a line sorts before every longer
    // line it begins.
    constexpr qsizetype keyWords = 4;
    struct Key {
        std::array<quint64, keyWords> part;
        quint32 index;
    };
    std::vector<Key> keys(n);
    // Each number is put together in a register, a byte at a time, and
    // stored once.
    const auto rankOf = [&](const char* bytes, qsizetype j) { return ranks[static_cast<unsigned char>(bytes[j])]; };
    const auto makeKeys = [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            const QByteArrayView line = lines_.at(qsizetype(i));
            const char* bytes = line.data();
            Key& key = keys[i];
            key.index = quint32(i);
            const auto fill = [&key](auto rankAt) {
                for (qsizetype w = 0; w < keyWords; ++w) {
                    quint64 part = 0;
                    for (qsizetype j = w * 8; j < w * 8 + 8; ++j)
                        part = (part << 8) | rankAt(j);
                    key.part[size_t(w)] = part;
                }
            };
            // Most lines are filled out to a width and need no test of their end.
            if (line.size() >= keyWords * 8)
                fill([&](qsizetype j) { return rankOf(bytes, j); });
            else
                fill([&](qsizetype j) { return j < line.size() ? rankOf(bytes, j) : 0; });
        }
    };
    const auto before = [&](const Key& a, const Key& b) {
        for (size_t w = 0; w < size_t(keyWords); ++w)
            if (a.part[w] != b.part[w])
                return a.part[w] < b.part[w];
        const int c = compareRanked(lines_.at(a.index), lines_.at(b.index), 0);
        return c != 0 ? c < 0 : a.index < b.index; // equal lines keep the order they came in
    };
    const auto sortPart = [&](size_t from, size_t to) {
        makeKeys(from, to);
        std::sort(keys.begin() + std::ptrdiff_t(from), keys.begin() + std::ptrdiff_t(to), before);
    };
    // A long list is keyed and sorted in two halves at once, the second on a
    // thread of its own, and the halves merged into the order: the user
    // waits for half the work. Where no second thread can be had, one does
    // it all.
    constexpr size_t splitFrom = 20000;
    order_.resize(n);
    if (n >= splitFrom && std::thread::hardware_concurrency() > 1) {
        const size_t middle = n / 2;
        bool split = false;
        try {
            std::thread upper(sortPart, middle, n);
            sortPart(0, middle);
            upper.join();
            split = true;
        } catch (const std::system_error&) {
        }
        if (split) {
            size_t a = 0;
            size_t b = middle;
            size_t k = 0;
            while (a < middle && b < n)
                order_[k++] = before(keys[b], keys[a]) ? keys[b++].index : keys[a++].index;
            for (; a < middle; ++a)
                order_[k++] = keys[a].index;
            for (; b < n; ++b)
                order_[k++] = keys[b].index;
            return;
        }
    }
    sortPart(0, n);
    for (size_t i = 0; i < n; ++i)
        order_[i] = keys[i].index;
}

LineList::LineList(QByteArray records, int recordSize, LineBuilder builder, std::vector<quint32> listed)
    : lazy_(std::make_shared<const Records>(Records {std::move(records), recordSize, std::move(builder)})),
      order_(std::move(listed)), size_(qsizetype(order_.size()))
{
}

LineList::LineList(QByteArray records, int recordSize, LineBuilder builder)
    : size_(recordSize > 0 ? records.size() / recordSize : 0)
{
    lazy_ = std::make_shared<const Records>(Records {std::move(records), recordSize, std::move(builder)});
}

LineList::LineList(LineList&& other) noexcept
    : lines_(std::move(other.lines_)), lazy_(std::move(other.lazy_)), order_(std::move(other.order_)),
      size_(std::exchange(other.size_, 0))
{
}

LineList& LineList::operator=(LineList&& other) noexcept
{
    lines_ = std::move(other.lines_);
    lazy_ = std::move(other.lazy_);
    order_ = std::move(other.order_);
    size_ = std::exchange(other.size_, 0);
    return *this;
}

QByteArrayView LineList::bytesAt(qsizetype i, QByteArray& scratch) const
{
    if (!lazy_)
        return lines_.at(slot(i));
    scratch.resize(lazy_->builder.maxLength());
    const char* record = lazy_->bytes.constData() + qsizetype(slot(i)) * lazy_->recordSize;
    return QByteArrayView(scratch.constData(), lazy_->builder.writeTo(scratch.data(), record));
}

QString LineList::at(qsizetype i) const
{
    QByteArray scratch;
    const QByteArrayView line = bytesAt(i, scratch);
    return fromCodePage(line.data(), line.size());
}

QStringList LineList::texts() const
{
    QStringList out;
    out.reserve(size());
    QByteArray scratch;
    for (qsizetype i = 0; i < size(); ++i) {
        const QByteArrayView line = bytesAt(i, scratch);
        out.append(fromCodePage(line.data(), line.size()));
    }
    return out;
}

template <typename Holds>
int ListFinder::findFrom(int n, int selected, const QString& folded, bool sameKey, Holds holds)
{
    if (n == 0 || folded.isEmpty())
        return -1;
    if (selected < 0 || selected >= n)
        selected = 0;
    // A new key tests the first line first; the same key tests the selected line last.
    const int start = sameKey ? selected + 1 : 0;
    for (int i = 0; i < n; ++i) {
        const int at = (start + i) % n;
        if (holds(at))
            return at;
    }
    return -1;
}

int ListFinder::findNext(const QStringList& lines, int selected, const QString& key)
{
    const QString folded = lowerAscii(key);
    const bool sameKey = folded == lastKey_;
    lastKey_ = folded;
    return findFrom(int(lines.size()), selected, folded, sameKey,
                    [&](int at) { return lowerAscii(lines.at(at)).contains(folded); });
}

int ListFinder::findNext(const LineList& lines, int selected, const QString& key)
{
    const QString folded = lowerAscii(key);
    const bool sameKey = folded == lastKey_;
    lastKey_ = folded;
    const std::optional<QByteArray> bytes = exactCodePage(folded);
    if (!bytes)
        return -1; // a character no line can hold
    const std::string_view wanted(bytes->constData(), size_t(bytes->size()));
    std::string line;
    QByteArray scratch;
    return findFrom(int(lines.size()), selected, folded, sameKey, [&](int at) {
        const QByteArrayView text = lines.bytesAt(at, scratch);
        line.resize(size_t(text.size()));
        std::transform(text.begin(), text.end(), line.begin(), lowerByte);
        return line.find(wanted) != std::string::npos;
    });
}

void sortLines(QStringList& lines)
{
    std::stable_sort(lines.begin(), lines.end(),
                     [](const QString& a, const QString& b) { return compareAsciiCaseless(a, b) < 0; });
}

QStringList sortedLines(const CodePageLines& lines) { return LineList(lines).texts(); }

} // namespace storage
