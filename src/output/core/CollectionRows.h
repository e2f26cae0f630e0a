#pragma once
// The cards of one archive as the views of a whole collection show them
// (table, groups, covers): which cards are shown and in which order. What is
// held is the order alone, four bytes per card; the cards themselves stay in
// the file and are read a run at a time when a pass needs them (a sort, a
// filter, the groups) and a record at a time, through a small cache, when a
// view draws a row. A large archive thus opens at the cost of counting it.
//
// Every pass opens the archive for reading only, goes through it once in runs
// of 512 KB and closes it: a read-only archive is shown like any other and a
// missing one is an empty collection, left uncreated.
#include "output/core/GroupRule.h"
#include "storage/RecordLayout.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace storage {
class RecordFile;
}

namespace output {

// One group: its name as first met (a decade as "1990-1999"); empty for the cards
// that give none. Its cards in the order the rows are shown.
struct RowGroup {
    QString name;
    std::vector<quint32> positions;
};

class CollectionRows {
public:
    explicit CollectionRows(const storage::RecordLayout& layout);
    ~CollectionRows();
    CollectionRows(const CollectionRows&) = delete;
    CollectionRows& operator=(const CollectionRows&) = delete;

    // Takes the archive at `path`: every whole card, in record order, with no
    // sort and no filter. False when the archive exists but cannot be opened
    // (no rows then: an empty view is no picture of that archive).
    bool open(const QString& path);
    // Takes the archive again when its file changed since it was last read
    // (a card saved or added in the editor): the cache is dropped and the sort
    // and the filter are made again over every card. True when it changed.
    bool refreshIfChanged();
    // True when the archive's file is not as it was when last read.
    bool changedOnDisc() const;

    const storage::RecordLayout& layout() const { return *layout_; }
    QString path() const { return path_; }
    qint64 cardCount() const { return qint64(order_.size()); }
    // The rows shown: the cards that pass the filter, in the sort's order.
    qsizetype size() const { return qsizetype(shown_.size()); }
    quint32 positionAt(qsizetype row) const { return shown_[size_t(row)]; }
    const std::vector<quint32>& shown() const { return shown_; }

    // Sorts every card by a field's value as stored and trimmed (`field` a
    // layout index; -1 for record order), ASCII letters compared without regard
    // to case and every other byte by its code, equal values in record order;
    // descending reverses the values' order, equal values still in record
    // order. The filter stays as it is. False when the archive could not be
    // read: the order is then as it was.
    bool sortBy(int field, Qt::SortOrder order = Qt::AscendingOrder);
    int sortField() const { return sortField_; }
    Qt::SortOrder sortOrder() const { return sortOrder_; }

    // Keeps the cards in which `typed` occurs in at least one of `fields`
    // (layout indexes), as the search matches a box: the text as typed, ASCII
    // letters folded, sought in the field as stored and trimmed. A text of
    // blanks alone keeps every card. False when the archive could not be read:
    // the rows are then as they were.
    bool setFilter(const QString& typed, const QList<int>& fields);
    QString filterText() const { return filterTyped_; }
    bool filtered() const { return shown_.size() != order_.size(); }

    // The shown rows in groups by `field`, the groups in the program's sort
    // order of their names, the cards without a value last. nullopt when the
    // archive could not be read.
    std::optional<std::vector<RowGroup>> groups(int field, GroupKind kind) const;

    // The stored bytes of card `position` (1-based), a whole record, valid
    // until the next call; nullptr when it cannot be read.
    const char* record(quint32 position) const;
    // The field's bytes, trimmed, in the archive's code page (empty when the
    // card cannot be read); valid until the next call.
    QByteArrayView fieldOf(quint32 position, int field) const;
    // The field as text.
    QString textOf(quint32 position, int field) const;
    // True once a card could not be read since the last open.
    bool readFailed() const { return readFailed_; }

    // For the tests: the fewest cards a pass shares out among threads, and
    // how many parts it then makes (0: as many as the processor has cores,
    // up to four). A negative number puts back the program's own.
    static void setParts(qint64 fewestCards, int parts);

private:
    struct Slot {
        quint32 position = 0; // 0: empty
        qsizetype offset = 0; // into cache_
    };
    // Every card of the archive in the parts of ArchiveParts.h: visit(part,
    // position, record), done(part). False when a read failed.
    template <typename Visit, typename Done> bool forEachCard(Visit visit, Done done) const;
    void applyFilter();
    void stamp();

    const storage::RecordLayout* layout_;
    int recordSize_;
    QString path_;
    qint64 fileSize_ = -1;
    qint64 fileTime_ = 0;

    std::vector<quint32> order_; // every card, in the sort's order
    std::vector<quint32> shown_; // the cards of order_ that pass the filter
    std::vector<quint8> passes_; // by position - 1: 1 when the card passes the filter
    int sortField_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    QString filterTyped_;
    QList<int> filterFields_;

    // A direct-mapped cache of the records drawn lately: slot = position % slots.
    mutable std::vector<Slot> slots_;
    mutable QByteArray cache_;
    mutable QByteArray one_;
    mutable bool readFailed_ = false;
};

} // namespace output
