#pragma once
// Fixed-width list lines and find in a list, shared by the search and
// filmography windows. A line is built from pieces: a field filled to a width
// (spaces appended, then cut to exactly that width), a field as it is, or a
// literal text. Each line keeps the position of the record it was built from:
// a chosen line names its record by that position, never by its text, since
// two records may well give the same line.
#include "storage/RecordLayout.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <utility>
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
    LineBuilder() = default;
    LineBuilder(const LinePieces& pieces, const RecordLayout& layout);

    // No line is longer than this.
    qsizetype maxLength() const { return maxLength_; }
    // `record` holds one whole record of the layout; `out` has room for
    // maxLength() bytes. Returns the length of the line.
    qsizetype writeTo(char* out, const char* record) const;
    // The line as far as its first `bytes` bytes at least (all of it when it is
    // shorter), whole pieces at a time: what a sort key needs of it.
    qsizetype writeBeginning(char* out, const char* record, qsizetype bytes) const;
    QByteArray bytesOf(const char* record) const;

    // The line kept small: only each field's bytes as the line shows them
    // (trimmed, cut to the width), each behind a byte of its length; the
    // literals and the spaces that fill a field out are put back by lineOf.
    // A list of a million lines is then about half the size of its text.
    qsizetype maxPackedLength() const { return maxPackedLength_; }
    qsizetype packTo(char* out, const char* record) const;
    // The line of bytes packTo wrote; `out` has room for maxLength() bytes.
    qsizetype lineOf(char* out, const char* packed) const;

private:
    struct Step {
        int field = -1; // layout index; -1 for a literal
        int offset = 0; // of the field's length byte
        int capacity = 0;
        int width = -1;
        QByteArray literal; // in the code page
    };
    std::vector<Step> steps_;
    qsizetype maxLength_ = 0;
    qsizetype maxPackedLength_ = 0;
};

// Lines in the code page, held end to end in one buffer so that a list of
// 100,000 lines costs a handful of allocations, each with the position of its
// record (0 for a line that names none). A line given whole is kept as it is;
// one built from a record by the list's builder is kept packed
// (LineBuilder::packTo) and built again when it is asked for.
class CodePageLines {
public:
    CodePageLines() = default;
    explicit CodePageLines(LineBuilder builder);

    void reserve(qsizetype lines, qsizetype bytes);
    // The line of `record` by the builder the list was made with (only a list
    // made with one).
    void addRecord(const char* record, qint64 position);
    void add(QByteArrayView line, qint64 position = 0);
    qsizetype size() const { return qsizetype(starts_.size()); }
    // Line i; `scratch` holds a packed line built on asking.
    QByteArrayView at(qsizetype i, QByteArray& scratch) const;
    // While every line so far is its record's, in file order from the first,
    // no position is kept.
    qint64 positionAt(qsizetype i) const { return positions_.empty() ? qint64(i) + 1 : positions_[size_t(i)]; }

private:
    // Room for `bytes` more at the end of the text, which grows by doubling.
    char* roomFor(qsizetype bytes);
    void noteLine(qsizetype length, bool packed, qint64 position);

    std::shared_ptr<const LineBuilder> builder_;
    // The lines one after another in the first used_ bytes; what lies beyond
    // is room, so that a line is written straight into its place.
    QByteArray text_;
    qsizetype used_ = 0;
    // Twice each line's offset, plus one where it is packed; a line ends where
    // the next begins.
    std::vector<qsizetype> starts_;
    std::vector<qint64> positions_; // empty while line i is record i + 1
    qsizetype plannedLines_ = 0;
};

// A list of lines as a window shows them: sorted (a search's result list:
// ascending, ASCII letters compared without regard to case, everything else by
// character code, equal lines in the order they came in) or as they came in (a
// filmography, in file order). The lines stay in the code page and are decoded
// when asked for.
class LineList {
public:
    enum class Order { Sorted, AsAdded };
    LineList() = default;
    explicit LineList(CodePageLines lines, Order order = Order::Sorted);
    // The records themselves, in file order, each line built only when it is
    // asked for: a long list opens at the cost of reading its file. `records`
    // holds whole records of `builder`'s layout, record k at position k + 1;
    // `listed` names the records that are lines, in order.
    LineList(QByteArray records, int recordSize, LineBuilder builder, std::vector<quint32> listed);
    // The same with every record a line.
    LineList(QByteArray records, int recordSize, LineBuilder builder);
    // A list moved from is empty.
    LineList(const LineList&) = default;
    LineList& operator=(const LineList&) = default;
    LineList(LineList&& other) noexcept;
    LineList& operator=(LineList&& other) noexcept;

    qsizetype size() const { return size_; }
    bool isEmpty() const { return size_ == 0; }
    // Line i in the code page; `scratch` holds a line built on asking.
    QByteArrayView bytesAt(qsizetype i, QByteArray& scratch) const;
    // The position of the record line i was built from.
    qint64 positionAt(qsizetype i) const { return lazy_ ? qint64(slot(i)) + 1 : lines_.positionAt(slot(i)); }
    QString at(qsizetype i) const;
    QStringList texts() const; // every line, in order

private:
    friend class LineSorter;
    LineList(CodePageLines lines, std::vector<quint32> order);

    struct Records {
        QByteArray bytes;
        int recordSize = 0;
        LineBuilder builder;
    };
    // Line i's index into lines_, or its record; an empty order_ is every one in turn.
    quint32 slot(qsizetype i) const { return order_.empty() ? quint32(i) : order_[size_t(i)]; }

    CodePageLines lines_;
    std::shared_ptr<const Records> lazy_; // set when lines are built on asking
    std::vector<quint32> order_; // indexes into lines_, or the listed records
    qsizetype size_ = 0;
};

// The lines of a search, sorted as LineList sorts them while they are still
// being added: every 65,536 lines the keys of that run are sorted on a thread
// of their own while the next run is read, and finish() merges the sorted
// runs. The user then waits for the read, the last run and one merge.
class LineSorter {
public:
    explicit LineSorter(LineBuilder builder);
    ~LineSorter();
    LineSorter(const LineSorter&) = delete;
    LineSorter& operator=(const LineSorter&) = delete;

    // Room for `lines` lines of the builder, touched only as they are added.
    void reserve(qsizetype lines);
    void add(const char* record, qint64 position);
    LineList finish();

private:
    struct Runs;
    LineBuilder builder_;
    CodePageLines lines_;
    std::unique_ptr<Runs> runs_;
    QByteArray scratch_;
};

// Find in a list ("Trova"): the next line holding `key` (ASCII case folded).
// A new key searches from the first line, the first line tested first; the same
// key as last time searches from the line after `selected`, wrapping round, the
// selected line tested last. An empty key matches nothing. Returns the index of
// the matching line, or -1 (the selection then stays as it was).
class ListFinder {
public:
    int findNext(const QStringList& lines, int selected, const QString& key);
    int findNext(const LineList& lines, int selected, const QString& key);
    void reset() { lastKey_.clear(); }
    const QString& lastKey() const { return lastKey_; }

private:
    template <typename Holds> int findFrom(int n, int selected, const QString& folded, bool sameKey, Holds holds);

    QString lastKey_;
};

// Each byte of the code page mapped to a rank that orders as its character,
// ASCII letters folded: comparing two texts rank by rank, byte by byte, gives
// the order of sortLines.
const std::array<unsigned char, 256>& sortRanks();

// Sorts lines ascending, ASCII letters compared without regard to case,
// everything else by character code.
void sortLines(QStringList& lines);

// The order of sortLines for lines held in the code page, decoded.
QStringList sortedLines(const CodePageLines& lines);

} // namespace storage
