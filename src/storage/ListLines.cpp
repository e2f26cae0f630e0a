#include "storage/ListLines.h"

#include "storage/CodePageBytes.h"
#include "storage/TextCodec.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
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
        // Bytes are ordered by their folded character, then numbered densely: a new rank starts
        // only where the character changes. "A" and "a" therefore share a rank, and at most 256
        // ranks, 0 to 255, fit a byte.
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
    // When one line begins the other, the shorter one comes first.
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace

// A negative width means the value as it is. Otherwise the result has exactly that width: "Alien"
// becomes "Ali" at 3 and gains three spaces at 8.
QString filledTo(const QString& value, int width)
{
    if (width < 0)
        return value;
    if (value.size() >= width)
        return value.left(width);
    return value + QString(width - value.size(), QLatin1Char(' '));
}

// Builds the line from decoded text; LineBuilder does the same work on the stored bytes.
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
            if (step.field >= 0)
                maxPackedLength_ += 1 + (piece.width >= 0 ? std::min(piece.width, step.capacity) : step.capacity);
        }
        steps_.push_back(step);
    }
}

qsizetype LineBuilder::writeTo(char* out, const char* record) const
{
    return writeBeginning(out, record, std::numeric_limits<qsizetype>::max());
}

qsizetype LineBuilder::writeBeginning(char* out, const char* record, qsizetype bytes) const
{
    char* at = out;
    for (size_t k = 0; k < steps_.size() && at - out < bytes; ++k) {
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

qsizetype LineBuilder::packTo(char* out, const char* record) const
{
    char* at = out;
    for (const Step& step : steps_) {
        if (step.field < 0)
            continue; // a literal, or a field the layout lacks: nothing of the record
        const QByteArrayView text = trimmedBytes(fieldBytes(record, step.offset, step.capacity));
        // A stored length byte is at most 255, and so is what is kept of it.
        const qsizetype size = step.width >= 0 ? std::min<qsizetype>(text.size(), step.width) : text.size();
        *at++ = char(static_cast<unsigned char>(size));
        if (size > 0)
            std::memcpy(at, text.data(), size_t(size));
        at += size;
    }
    return at - out;
}

qsizetype LineBuilder::lineOf(char* out, const char* packed) const
{
    char* at = out;
    const char* from = packed;
    for (const Step& step : steps_) {
        qsizetype size = 0;
        if (step.field >= 0) {
            size = static_cast<unsigned char>(*from++);
            std::memcpy(at, from, size_t(size));
            from += size;
            at += size;
        } else if (step.width < 0) {
            std::memcpy(at, step.literal.constData(), size_t(step.literal.size()));
            at += step.literal.size();
        }
        if (step.width > size) {
            std::memset(at, ' ', size_t(step.width - size));
            at += step.width - size;
        }
    }
    return at - out;
}

QByteArray LineBuilder::bytesOf(const char* record) const
{
    // Room for the longest line is taken first, then cut to the length really written.
    QByteArray line(maxLength_, Qt::Uninitialized);
    line.resize(writeTo(line.data(), record));
    return line;
}

CodePageLines::CodePageLines(LineBuilder builder) : builder_(std::make_shared<const LineBuilder>(std::move(builder))) {}

void CodePageLines::reserve(qsizetype lines, qsizetype bytes)
{
    plannedLines_ = lines;
    starts_.reserve(size_t(lines));
    if (!positions_.empty())
        positions_.reserve(size_t(lines));
    if (text_.size() < used_ + bytes)
        text_.resize(used_ + bytes);
}

char* CodePageLines::roomFor(qsizetype bytes)
{
    // Doubling keeps the number of reallocations low: with 90 of 100 bytes used, a request for 20
    // grows the buffer to 200. Growth can move the buffer, so the returned pointer holds only
    // until the next call.
    if (text_.size() - used_ < bytes)
        text_.resize(std::max(used_ + bytes, 2 * text_.size()));
    return text_.data() + used_;
}

void CodePageLines::noteLine(qsizetype length, bool packed, qint64 position)
{
    const qsizetype i = size();
    if (!positions_.empty()) {
        positions_.push_back(position);
    } else if (position != i + 1) {
        // The first line out of file order: from now on every position is kept.
        positions_.reserve(size_t(std::max(plannedLines_, i + 1)));
        for (qsizetype k = 0; k < i; ++k)
            positions_.push_back(k + 1);
        positions_.push_back(position);
    }
    starts_.push_back(2 * used_ + (packed ? 1 : 0));
    used_ += length;
}

void CodePageLines::addRecord(const char* record, qint64 position)
{
    noteLine(builder_->packTo(roomFor(builder_->maxPackedLength()), record), true, position);
}

void CodePageLines::add(QByteArrayView line, qint64 position)
{
    if (!line.isEmpty())
        std::memcpy(roomFor(line.size()), line.data(), size_t(line.size()));
    noteLine(line.size(), false, position);
}

QByteArrayView CodePageLines::at(qsizetype i, QByteArray& scratch) const
{
    const qsizetype start = starts_[size_t(i)];
    const qsizetype offset = start / 2;
    const char* bytes = text_.constData() + offset;
    if (start % 2 == 0) {
        const qsizetype end = i + 1 < size() ? starts_[size_t(i) + 1] / 2 : used_;
        return QByteArrayView(bytes, end - offset);
    }
    scratch.resize(builder_->maxLength());
    return QByteArrayView(scratch.constData(), builder_->lineOf(scratch.data(), bytes));
}

namespace {

// The first 32 ranks of a line as four numbers, beside the line's index: most
// comparisons are settled by them without leaving the array being sorted
// (titles often share their first few words, and a tie would send the sort to
// the lines themselves, spread over the whole buffer). A line shorter than
// that is padded with the lowest rank, which only the byte 0 has: a line then
// sorts before every longer line it begins.
constexpr size_t keyWords = 4;
constexpr qsizetype keyBytes = qsizetype(keyWords) * 8;

struct SortKey {
    std::array<quint64, keyWords> part;
    quint32 index;
};

bool keyBefore(const SortKey& a, const SortKey& b)
{
    for (size_t w = 0; w < keyWords; ++w)
        if (a.part[w] != b.part[w])
            return a.part[w] < b.part[w];
    return a.index < b.index;
}

bool samePrefix(const SortKey& a, const SortKey& b) { return a.part == b.part; }

SortKey keyOf(QByteArrayView line, quint32 index)
{
    const std::array<unsigned char, 256>& ranks = sortRanks();
    const char* bytes = line.data();
    SortKey key;
    key.index = index;
    // Each number is put together in a register, a byte at a time, and
    // stored once; most lines are filled out to a width and need no test of
    // their end.
    const auto fill = [&key](auto rankAt) {
        for (size_t w = 0; w < keyWords; ++w) {
            quint64 part = 0;
            for (qsizetype j = qsizetype(w) * 8; j < qsizetype(w) * 8 + 8; ++j)
                part = (part << 8) | rankAt(j);
            key.part[w] = part;
        }
    };
    if (line.size() >= keyBytes)
        fill([&](qsizetype j) { return ranks[static_cast<unsigned char>(bytes[j])]; });
    else
        fill([&](qsizetype j) { return j < line.size() ? ranks[static_cast<unsigned char>(bytes[j])] : 0; });
    return key;
}

// The runs of keys in the order they were cut, each sorted on a thread of its
// own while the next is filled. A run is handed over whole and the thread
// sorting the one before is joined first, so two threads never share a run:
// reading a run takes far longer than sorting one, and the join seldom waits.
class KeyRuns {
public:
    static constexpr size_t runLength = 65536;

    ~KeyRuns() { wait(); }

    void add(QByteArrayView line, quint32 index)
    {
        if (current_.empty())
            current_.reserve(runLength);
        current_.push_back(keyOf(line, index));
        if (current_.size() == runLength)
            cut();
    }

    // The indexes of the lines, sorted; `lines` holds every line added.
    std::vector<quint32> order(const CodePageLines& lines)
    {
        if (!current_.empty()) {
            // The last run is sorted here, beside the thread still sorting
            // the one before.
            std::sort(current_.begin(), current_.end(), keyBefore);
            runs_.push_back(std::move(current_));
        }
        wait();
        std::vector<quint32> order;
        std::vector<std::pair<size_t, size_t>> ties;
        merge(order, ties);
        runs_.clear();
        runs_.shrink_to_fit();
        breakTies(lines, order, ties);
        return order;
    }

private:
    void cut()
    {
        wait();
        runs_.push_back(std::move(current_));
        current_ = {};
        std::vector<SortKey>& run = runs_.back();
        SortKey* const begin = run.data();
        SortKey* const end = begin + run.size();
        try {
            sorter_ = std::thread([begin, end] { std::sort(begin, end, keyBefore); });
        } catch (const std::system_error&) {
            std::sort(begin, end, keyBefore); // no second thread to be had
        }
    }

    void wait()
    {
        if (sorter_.joinable())
            sorter_.join();
    }

    // The runs merged into `order`, and the stretches of it whose keys are
    // all the same noted in `ties`: only the lines themselves can order those.
    void merge(std::vector<quint32>& order, std::vector<std::pair<size_t, size_t>>& ties)
    {
        size_t total = 0;
        for (const std::vector<SortKey>& run : runs_)
            total += run.size();
        order.reserve(total);
        const SortKey* last = nullptr;
        size_t tieFrom = 0;
        const auto take = [&](const SortKey& key) {
            if (!last || !samePrefix(*last, key)) {
                if (order.size() - tieFrom > 1)
                    ties.emplace_back(tieFrom, order.size());
                tieFrom = order.size();
            }
            order.push_back(key.index);
            last = &key;
        };
        // A tournament of the runs' heads: each node holds the run that lost
        // the match there, the winner goes on up; after a key is taken only
        // the matches on its run's way up are played again.
        const size_t k = runs_.size();
        std::vector<size_t> at(k, 0);
        const auto head = [&](size_t r) -> const SortKey* {
            return r < k && at[r] < runs_[r].size() ? &runs_[r][at[r]] : nullptr;
        };
        const auto wins = [&](size_t a, size_t b) {
            const SortKey* x = head(a);
            const SortKey* y = head(b);
            return y == nullptr || (x != nullptr && keyBefore(*x, *y));
        };
        size_t leaves = 1;
        while (leaves < k)
            leaves *= 2;
        std::vector<size_t> loser(leaves, k);
        // Built bottom up: winner[node] only while building.
        std::vector<size_t> winner(2 * leaves, k);
        for (size_t r = 0; r < leaves; ++r)
            winner[leaves + r] = r < k ? r : k;
        for (size_t node = leaves - 1; node >= 1; --node) {
            const size_t a = winner[2 * node];
            const size_t b = winner[2 * node + 1];
            winner[node] = wins(a, b) ? a : b;
            loser[node] = wins(a, b) ? b : a;
        }
        size_t best = leaves > 1 ? winner[1] : winner[leaves];
        while (const SortKey* key = head(best)) {
            take(*key);
            ++at[best];
            for (size_t node = (leaves + best) / 2; node >= 1; node /= 2)
                if (wins(loser[node], best))
                    std::swap(loser[node], best);
        }
        if (order.size() - tieFrom > 1)
            ties.emplace_back(tieFrom, order.size());
    }

    // Each stretch of equal keys, in the order of the lines' indexes, put in
    // the order of the lines past the key: equal lines keep their order.
    static void breakTies(const CodePageLines& lines, std::vector<quint32>& order,
                          const std::vector<std::pair<size_t, size_t>>& ties)
    {
        QByteArray left;
        QByteArray right;
        for (const auto& [from, to] : ties) {
            std::stable_sort(order.begin() + std::ptrdiff_t(from), order.begin() + std::ptrdiff_t(to),
                             [&](quint32 a, quint32 b) {
                                 return compareRanked(lines.at(a, left), lines.at(b, right), keyBytes) < 0;
                             });
        }
    }

    std::vector<std::vector<SortKey>> runs_;
    std::vector<SortKey> current_;
    std::thread sorter_;
};

} // namespace

LineList::LineList(CodePageLines lines, Order order) : lines_(std::move(lines)), size_(lines_.size())
{
    const size_t n = size_t(lines_.size());
    if (order == Order::AsAdded) {
        order_.resize(n);
        std::iota(order_.begin(), order_.end(), quint32(0));
        return;
    }
    KeyRuns runs;
    QByteArray scratch;
    for (size_t i = 0; i < n; ++i)
        runs.add(lines_.at(qsizetype(i), scratch), quint32(i));
    order_ = runs.order(lines_);
}

LineList::LineList(CodePageLines lines, std::vector<quint32> order)
    : lines_(std::move(lines)), order_(std::move(order)), size_(lines_.size())
{
}

struct LineSorter::Runs {
    KeyRuns keys;
};

LineSorter::LineSorter(LineBuilder builder)
    : builder_(builder), lines_(std::move(builder)), runs_(std::make_unique<Runs>()),
      scratch_(builder_.maxLength(), Qt::Uninitialized)
{
}

LineSorter::~LineSorter() = default;

void LineSorter::reserve(qsizetype lines) { lines_.reserve(lines, lines * builder_.maxPackedLength()); }

void LineSorter::add(const char* record, qint64 position)
{
    // The beginning of the line is built where it stays in the nearest cache,
    // for its key, and the line is kept packed.
    const qsizetype length = builder_.writeBeginning(scratch_.data(), record, keyBytes);
    runs_->keys.add(QByteArrayView(scratch_.constData(), length), quint32(lines_.size()));
    lines_.addRecord(record, position);
}

LineList LineSorter::finish()
{
    std::vector<quint32> order = runs_->keys.order(lines_);
    return LineList(std::move(lines_), std::move(order));
}

// Keeps the records and builds lines on demand; `listed` holds the record numbers to show, in
// display order. The size comes from order_ because the parameter is already moved from.
LineList::LineList(QByteArray records, int recordSize, LineBuilder builder, std::vector<quint32> listed)
    : lazy_(std::make_shared<const Records>(Records {std::move(records), recordSize, std::move(builder)})),
      order_(std::move(listed)), size_(qsizetype(order_.size()))
{
}

// Lists every whole record in stored order: 250 bytes with records of 100 give 2 lines, and the
// remainder is ignored. A record size of 0 gives an empty list instead of a division by zero.
LineList::LineList(QByteArray records, int recordSize, LineBuilder builder)
    : size_(recordSize > 0 ? records.size() / recordSize : 0)
{
    lazy_ = std::make_shared<const Records>(Records {std::move(records), recordSize, std::move(builder)});
}

// A plain move would copy the number and leave the emptied list claiming its old size, so size_ is
// set to 0 in the source.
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
        return lines_.at(slot(i), scratch);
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

// Walks the list once around, returning the first index that `holds` accepts, or -1 for no match,
// an empty list or an empty key.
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
    // Stored whether or not anything is found, and shared by both overloads, so a repeated key
    // continues from the selection in either.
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
    // The key is already folded and each line is folded the same way below, so a plain byte search
    // ignores the case of ASCII letters.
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

// The list takes its lines by value, so the caller's lines are copied and stay as they were.
QStringList sortedLines(const CodePageLines& lines) { return LineList(lines).texts(); }

} // namespace storage
