#pragma once
// Fixed-width list lines and find in a list, shared by the search and
// filmography windows. A line is built from pieces: a field filled to a width
// (spaces appended, then cut to exactly that width), a field as it is, or a
// literal text. The line is both what the user sees and the key by which the
// chosen record is found again, so the same pieces must always build it.
#include "storage/RecordLayout.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace storage {

struct LinePiece {
    enum class Kind { Field, Literal } kind = Kind::Literal;
    QString text; // the field name (Kind::Field) or the literal text
    int width = -1; // Field: the width it is filled and cut to; -1: the trimmed value as it is

    static LinePiece field(const QString& name, int width = -1) { return {Kind::Field, name, width}; }
    static LinePiece literal(const QString& text) { return {Kind::Literal, text, -1}; }
};
using LinePieces = QList<LinePiece>;

// The value with spaces appended, of which only the first `width` characters remain.
QString filledTo(const QString& value, int width);

// The line of a record: each field taken as stored and trimmed.
QString buildLine(const LinePieces& pieces, const Record& record);

// The same line built straight from the bytes of a stored record, in the
// archive's code page, one byte per character: windows that go through a whole
// archive build lines without decoding every field of every record.
// fromCodePage(builder.bytesOf(r)) == buildLine(pieces, Record::decode(layout, r)).
class LineBuilder {
public:
    LineBuilder(const LinePieces& pieces, const RecordLayout& layout);
    // `record` holds one whole record of the layout.
    QByteArray bytesOf(const char* record) const;

private:
    struct Step {
        int field = -1;     // layout index; -1 for a literal
        int offset = 0;     // of the field's length byte
        int capacity = 0;
        int width = -1;
        QByteArray literal; // in the code page
    };
    std::vector<Step> steps_;
    int reserve_ = 0;
};

// The trimmed text bytes of field `index` of a stored record (the length byte
// clamped to the capacity): a view into `record`.
QByteArrayView storedField(const RecordLayout& layout, int index, const char* record);

// Find in a list ("Trova"): the next line holding `key` (ASCII case folded).
// A new key searches from the first line, the first line tested first; the same
// key as last time searches from the line after `selected`, wrapping round, the
// selected line tested last. An empty key matches nothing. Returns the index of
// the matching line, or -1 (the selection then stays as it was).
class ListFinder {
public:
    int findNext(const QStringList& lines, int selected, const QString& key);
    void reset() { lastKey_.clear(); }
    const QString& lastKey() const { return lastKey_; }

private:
    QString lastKey_;
};

// Sorts lines ascending, ASCII letters compared without regard to case,
// everything else by character code.
void sortLines(QStringList& lines);

// The same order for lines held in the code page (as LineBuilder makes them),
// returned decoded. Ties keep the order they came in.
QStringList sortedLines(const std::vector<QByteArray>& codePageLines);

} // namespace storage
