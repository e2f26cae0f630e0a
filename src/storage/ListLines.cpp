#include "storage/ListLines.h"

#include "storage/TextCodec.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <string_view>

namespace storage {
namespace {

bool isTrimmableByte(char c) { return static_cast<unsigned char>(c) <= 32; }

// Each byte of the code page mapped to a rank that orders as its character,
// ASCII letters folded: comparing two ranked lines byte by byte gives the order
// of compareAsciiCaseless on the decoded lines.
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

QByteArrayView storedField(const RecordLayout& layout, int index, const char* record)
{
    const char* field = record + layout.offset(index);
    const int length = std::min<int>(static_cast<unsigned char>(field[0]), layout.capacity(index));
    const char* begin = field + 1;
    const char* end = begin + length;
    while (begin < end && isTrimmableByte(*begin))
        ++begin;
    while (end > begin && isTrimmableByte(end[-1]))
        --end;
    return QByteArrayView(begin, end - begin);
}

LineBuilder::LineBuilder(const LinePieces& pieces, const RecordLayout& layout)
{
    for (const LinePiece& piece : pieces) {
        Step step;
        if (piece.kind == LinePiece::Kind::Literal) {
            step.literal = toCodePage(piece.text);
            reserve_ += int(step.literal.size());
        } else {
            step.field = layout.indexOf(piece.text);
            if (step.field >= 0) {
                step.offset = layout.offset(step.field);
                step.capacity = layout.capacity(step.field);
            }
            step.width = piece.width;
            reserve_ += piece.width >= 0 ? piece.width : 0;
        }
        steps_.push_back(step);
    }
}

QByteArray LineBuilder::bytesOf(const char* record) const
{
    QByteArray line;
    line.reserve(reserve_ + 64);
    for (const Step& step : steps_) {
        if (!step.literal.isEmpty()) {
            line += step.literal;
            continue;
        }
        if (step.field < 0 && step.width < 0)
            continue; // a literal that encodes to nothing, or an unknown field
        QByteArrayView text;
        if (step.field >= 0) {
            const char* field = record + step.offset;
            const int length = std::min<int>(static_cast<unsigned char>(field[0]), step.capacity);
            const char* begin = field + 1;
            const char* end = begin + length;
            while (begin < end && isTrimmableByte(*begin))
                ++begin;
            while (end > begin && isTrimmableByte(end[-1]))
                --end;
            text = QByteArrayView(begin, end - begin);
        }
        if (step.width < 0) {
            line.append(text);
        } else if (text.size() >= step.width) {
            line.append(text.first(step.width));
        } else {
            line.append(text);
            line.append(step.width - text.size(), ' ');
        }
    }
    return line;
}

int ListFinder::findNext(const QStringList& lines, int selected, const QString& key)
{
    const QString folded = lowerAscii(key);
    const bool sameKey = folded == lastKey_;
    lastKey_ = folded;
    const int n = int(lines.size());
    if (n == 0 || folded.isEmpty())
        return -1;
    if (selected < 0 || selected >= n)
        selected = 0;
    // A new key tests the first line first; the same key tests the selected line last.
    const int start = sameKey ? selected + 1 : 0;
    for (int i = 0; i < n; ++i) {
        const int at = (start + i) % n;
        if (lowerAscii(lines.at(at)).contains(folded))
            return at;
    }
    return -1;
}

void sortLines(QStringList& lines)
{
    std::stable_sort(lines.begin(), lines.end(),
                     [](const QString& a, const QString& b) { return compareAsciiCaseless(a, b) < 0; });
}

QStringList sortedLines(const std::vector<QByteArray>& codePageLines)
{
    const std::array<unsigned char, 256>& ranks = sortRanks();
    const size_t n = codePageLines.size();
    // Every line turned into its ranks once, so that each comparison is a plain
    // byte comparison.
    std::vector<std::string> keys(n);
    for (size_t i = 0; i < n; ++i) {
        const QByteArray& line = codePageLines[i];
        std::string& key = keys[i];
        key.resize(size_t(line.size()));
        for (qsizetype j = 0; j < line.size(); ++j)
            key[size_t(j)] = char(ranks[static_cast<unsigned char>(line.at(j))]);
    }
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return std::string_view(keys[a]) < std::string_view(keys[b]);
    });
    QStringList lines;
    lines.reserve(qsizetype(n));
    for (size_t i : order)
        lines.append(fromCodePage(codePageLines[i]));
    return lines;
}

} // namespace storage
