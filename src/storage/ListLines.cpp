#include "storage/ListLines.h"

#include "storage/TextCodec.h"

#include <algorithm>

namespace storage {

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

} // namespace storage
