#include "output/core/CollectionRows.h"

#include "output/core/ArchiveParts.h"

#include "output/core/GroupRule.h"

#include "storage/CodePageBytes.h"
#include "storage/ListLines.h"
#include "storage/RecordFile.h"
#include "storage/SearchMatch.h"
#include "storage/TextCodec.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <numeric>

namespace output {
namespace {

constexpr qsizetype cacheSlots = 1024;
constexpr quint32 cacheRun = 32; // records read at once while the rows are in record order

// A card's sort key: the first eight bytes of its folded value, big-endian,
// settle nearly every comparison; the rest of the value, kept apart, settles
// the others.
struct SortKey {
    quint64 head = 0;
    quint32 rest = 0; // offset of the value's bytes after the first eight, in its part's buffer
    quint16 restLength = 0;
    quint16 part = 0; // the part of the pass that read the card
    quint32 position = 0;
};

// Below 0 when the value of `a` comes before that of `b`, 0 when they are
// equal; the caller tells equal values apart.
int compareValues(const SortKey& a, const SortKey& b, const std::vector<std::vector<char>>& rests)
{
    if (a.head != b.head)
        return a.head < b.head ? -1 : 1;
    const quint16 common = std::min(a.restLength, b.restLength);
    if (common > 0) {
        const int c = std::memcmp(rests[a.part].data() + a.rest, rests[b.part].data() + b.rest, common);
        if (c != 0)
            return c;
    }
    if (a.restLength != b.restLength)
        return a.restLength < b.restLength ? -1 : 1;
    return 0;
}

} // namespace

CollectionRows::CollectionRows(const storage::RecordLayout& layout)
    : layout_(&layout), recordSize_(layout.recordSize()), slots_(size_t(cacheSlots))
{
    cache_.resize(cacheSlots * recordSize_);
}

CollectionRows::~CollectionRows() = default;

void CollectionRows::setParts(qint64 fewestCards, int parts) { setPassParts(fewestCards, parts); }

template <typename Visit, typename Done> bool CollectionRows::forEachCard(Visit visit, Done done) const
{
    if (!forEachCardInParts(path_, recordSize_, visit, done))
        return false;
    // A view draws next the cards as this pass read them.
    std::fill(slots_.begin(), slots_.end(), Slot {});
    return true;
}

void CollectionRows::stamp()
{
    const QFileInfo info(path_);
    fileSize_ = info.exists() ? info.size() : -1;
    fileTime_ = info.exists() ? info.lastModified().toMSecsSinceEpoch() : 0;
}

bool CollectionRows::open(const QString& path)
{
    path_ = path;
    order_.clear();
    shown_.clear();
    passes_.clear();
    sortField_ = -1;
    sortOrder_ = Qt::AscendingOrder;
    filterTyped_.clear();
    filterFields_.clear();
    std::fill(slots_.begin(), slots_.end(), Slot {});
    readFailed_ = false;

    storage::RecordFile file(path_, recordSize_);
    qint64 n = 0;
    switch (file.openForReading()) {
    case storage::RecordFile::ReadOpen::Opened:
        n = std::min<qint64>(file.count(), std::numeric_limits<quint32>::max() - 1);
        break;
    case storage::RecordFile::ReadOpen::Missing:
        break;
    case storage::RecordFile::ReadOpen::Failed:
        stamp();
        return false;
    }
    file.close();
    order_.resize(size_t(n));
    std::iota(order_.begin(), order_.end(), quint32(1));
    shown_ = order_;
    passes_.assign(size_t(n), 1);
    stamp();
    return true;
}

bool CollectionRows::changedOnDisc() const
{
    const QFileInfo info(path_);
    const qint64 size = info.exists() ? info.size() : -1;
    const qint64 time = info.exists() ? info.lastModified().toMSecsSinceEpoch() : 0;
    return size != fileSize_ || time != fileTime_;
}

bool CollectionRows::refreshIfChanged()
{
    if (!changedOnDisc())
        return false;
    const int field = sortField_;
    const Qt::SortOrder order = sortOrder_;
    const QString typed = filterTyped_;
    const QList<int> fields = filterFields_;
    bool read = open(path_);
    if (read && (field >= 0 || order != Qt::AscendingOrder))
        read = sortBy(field, order);
    if (read && !storage::isBlank(typed))
        read = setFilter(typed, fields);
    if (!read)
        readFailed_ = true;
    return true;
}

bool CollectionRows::sortBy(int field, Qt::SortOrder order)
{
    std::vector<quint32> sorted;
    if (field < 0 || field >= layout_->fieldCount()) {
        field = -1;
        sorted.resize(order_.size());
        std::iota(sorted.begin(), sorted.end(), quint32(1));
        if (order == Qt::DescendingOrder)
            std::reverse(sorted.begin(), sorted.end());
    } else {
        const int offset = layout_->offset(field);
        const int capacity = layout_->capacity(field);
        // Ranked as the program's sorted lists order their characters.
        const std::array<unsigned char, 256>& ranks = storage::sortRanks();
        const bool descending = order == Qt::DescendingOrder;
        std::vector<std::vector<SortKey>> keys(size_t {mostPassParts});
        std::vector<std::vector<char>> rests(size_t {mostPassParts});
        const auto before = [&rests, descending](const SortKey& a, const SortKey& b) {
            const int c = compareValues(a, b, rests);
            if (c != 0)
                return descending ? c > 0 : c < 0;
            return a.position < b.position;
        };
        const bool read = forEachCard(
            [&](int part, quint32 position, const char* record) {
                const QByteArrayView text = storage::trimmedBytes(storage::fieldBytes(record, offset, capacity));
                SortKey key;
                key.position = position;
                key.part = quint16(part);
                const qsizetype headLength = std::min<qsizetype>(8, text.size());
                for (qsizetype i = 0; i < 8; ++i)
                    key.head = (key.head << 8) | (i < headLength ? ranks[quint8(text[i])] : 0);
                if (text.size() > 8) {
                    std::vector<char>& rest = rests[size_t(part)];
                    key.rest = quint32(rest.size());
                    key.restLength = quint16(text.size() - 8);
                    rest.resize(rest.size() + key.restLength);
                    char* out = rest.data() + key.rest;
                    for (qsizetype i = 8; i < text.size(); ++i)
                        *out++ = char(ranks[quint8(text[i])]);
                }
                keys[size_t(part)].push_back(key);
            },
            // Each part sorts its own cards on its own thread; the parts are merged after.
            [&](int part) { std::sort(keys[size_t(part)].begin(), keys[size_t(part)].end(), before); });
        if (!read)
            return false;
        std::vector<SortKey> merged = std::move(keys[0]);
        for (size_t part = 1; part < keys.size(); ++part) {
            const auto middle = qsizetype(merged.size());
            merged.insert(merged.end(), keys[part].begin(), keys[part].end());
            std::inplace_merge(merged.begin(), merged.begin() + middle, merged.end(), before);
        }
        sorted.resize(merged.size());
        std::transform(merged.begin(), merged.end(), sorted.begin(), [](const SortKey& k) { return k.position; });
    }
    const bool grew = sorted.size() != order_.size();
    order_ = std::move(sorted);
    sortField_ = field;
    sortOrder_ = order;
    if (grew) {
        // Cards were added or taken away since the archive was opened: the
        // filter is made again over every card there now.
        passes_.assign(order_.size(), 1);
        if (!storage::isBlank(filterTyped_) && !setFilter(filterTyped_, filterFields_))
            return false;
    }
    applyFilter();
    return true;
}

bool CollectionRows::setFilter(const QString& typed, const QList<int>& fields)
{
    std::vector<quint8> passes(order_.size(), 1);
    if (!storage::isBlank(typed)) {
        std::vector<storage::SearchMatcher> matchers;
        for (int field : fields) {
            if (field >= 0 && field < layout_->fieldCount())
                matchers.emplace_back(*layout_, QList<storage::SearchBoxText> {{layout_->name(field), typed}});
        }
        std::fill(passes.begin(), passes.end(), quint8(0));
        // Each part writes the bytes of its own cards only.
        const bool read = forEachCard(
            [&](int, quint32 position, const char* record) {
                if (position > passes.size())
                    return;
                passes[position - 1] =
                    std::any_of(matchers.cbegin(), matchers.cend(),
                                [record](const storage::SearchMatcher& m) { return m.matches(record); })
                        ? 1
                        : 0;
            },
            [](int) {});
        if (!read)
            return false;
    }
    passes_ = std::move(passes);
    filterTyped_ = typed;
    filterFields_ = fields;
    applyFilter();
    return true;
}

void CollectionRows::applyFilter()
{
    shown_.clear();
    shown_.reserve(order_.size());
    for (quint32 position : order_)
        if (position <= passes_.size() && passes_[position - 1])
            shown_.push_back(position);
}

std::optional<std::vector<RowGroup>> CollectionRows::groups(int field, GroupKind kind) const
{
    if (field < 0 || field >= layout_->fieldCount())
        return std::nullopt;
    const int offset = layout_->offset(field);
    const int capacity = layout_->capacity(field);
    struct Found {
        QByteArray key; // folded
        QByteArray name; // as first met
    };
    const quint32 none = std::numeric_limits<quint32>::max();
    // What one part of the pass found: its groups in the order first met, and
    // the groups of each of its cards, as a run of `members` from starts[k].
    struct Part {
        std::vector<Found> found;
        QHash<QByteArray, quint32> index;
        quint32 first = 0; // the part's first card
        std::vector<quint32> starts;
        std::vector<quint32> members;
    };
    std::vector<Part> found(size_t {mostPassParts});
    const bool read = forEachCard(
        [&](int part, quint32 position, const char* record) {
            Part& mine = found[size_t(part)];
            if (mine.starts.empty())
                mine.first = position;
            mine.starts.push_back(quint32(mine.members.size()));
            if (position > passes_.size() || !passes_[position - 1])
                return;
            const qsizetype before = qsizetype(mine.members.size());
            forEachGroupValue(
                storage::trimmedBytes(storage::fieldBytes(record, offset, capacity)), kind, [&](QByteArrayView value) {
                    // Folded into a buffer of its own and looked up without a
                    // copy: only a value met for the first time is kept.
                    char folded[256];
                    const qsizetype n = std::min<qsizetype>(value.size(), qsizetype(sizeof folded));
                    std::transform(value.begin(), value.begin() + n, folded, storage::lowerByte);
                    const QByteArray key = QByteArray::fromRawData(folded, n);
                    auto it = mine.index.constFind(key);
                    quint32 group;
                    if (it == mine.index.constEnd()) {
                        group = quint32(mine.found.size());
                        const QByteArray kept(folded, n);
                        mine.found.push_back({kept, value.toByteArray()});
                        mine.index.insert(kept, group);
                    } else {
                        group = *it;
                    }
                    // A card that names a value twice is in its group once.
                    if (std::find(mine.members.begin() + before, mine.members.end(), group) == mine.members.end())
                        mine.members.push_back(group);
                });
            if (qsizetype(mine.members.size()) == before)
                mine.members.push_back(none);
        },
        [&](int part) { found[size_t(part)].starts.push_back(quint32(found[size_t(part)].members.size())); });
    if (!read)
        return std::nullopt;

    // The parts' groups made one, in the order first met over the whole
    // archive: the parts follow one another in record order.
    std::vector<Found> groupsFound;
    QHash<QByteArray, quint32> index;
    std::vector<std::vector<quint32>> global(found.size());
    for (size_t part = 0; part < found.size(); ++part) {
        for (const Found& f : found[part].found) {
            auto it = index.constFind(f.key);
            if (it == index.constEnd()) {
                it = index.insert(f.key, quint32(groupsFound.size()));
                groupsFound.push_back(f);
            }
            global[part].push_back(*it);
        }
    }

    // The groups in the order of their names, the cards without a value last.
    std::vector<quint32> byName(groupsFound.size());
    std::iota(byName.begin(), byName.end(), quint32(0));
    std::sort(byName.begin(), byName.end(),
              [&groupsFound](quint32 a, quint32 b) { return groupNameBefore(groupsFound[a].key, groupsFound[b].key); });
    std::vector<quint32> place(groupsFound.size());
    for (quint32 k = 0; k < byName.size(); ++k)
        place[byName[k]] = k;
    std::vector<RowGroup> result(groupsFound.size() + 1);
    for (quint32 k = 0; k < byName.size(); ++k)
        result[k].name = storage::fromCodePage(groupsFound[byName[k]].name);
    for (quint32 position : shown_) {
        // The part that read the card: the last whose first card is not beyond it.
        size_t part = found.size();
        while (part > 0 && (found[part - 1].starts.empty() || found[part - 1].first > position))
            --part;
        if (part == 0)
            continue;
        const Part& mine = found[part - 1];
        const quint32 k = position - mine.first;
        if (k + 1 >= mine.starts.size())
            continue; // beyond what the pass read
        for (quint32 m = mine.starts[k]; m < mine.starts[k + 1]; ++m) {
            const quint32 group = mine.members[m];
            result[group == none ? groupsFound.size() : place[global[part - 1][group]]].positions.push_back(position);
        }
    }
    if (result.back().positions.empty())
        result.pop_back();
    return result;
}

const char* CollectionRows::record(quint32 position) const
{
    if (position == 0 || position > order_.size())
        return nullptr;
    Slot& slot = slots_[size_t(position % cacheSlots)];
    if (slot.position == position)
        return cache_.constData() + slot.offset;
    storage::RecordFile file(path_, recordSize_);
    if (file.openForReading() != storage::RecordFile::ReadOpen::Opened) {
        readFailed_ = true;
        return nullptr;
    }
    // Rows in record order are drawn one after another: a run of them is read at once.
    quint32 from = position;
    quint32 count = 1;
    if (sortField_ < 0) {
        from = ((position - 1) / cacheRun) * cacheRun + 1;
        count = std::min<quint32>(cacheRun, quint32(order_.size()) - from + 1);
    }
    const qint64 got = file.readRun(from, count, one_);
    if (got < qint64(position - from + 1)) {
        readFailed_ = true;
        return nullptr;
    }
    for (quint32 k = 0; k < quint32(got); ++k) {
        const quint32 p = from + k;
        Slot& s = slots_[size_t(p % cacheSlots)];
        s.position = p;
        s.offset = qsizetype(p % cacheSlots) * recordSize_;
        std::memcpy(cache_.data() + s.offset, one_.constData() + qsizetype(k) * recordSize_, size_t(recordSize_));
    }
    return cache_.constData() + slot.offset;
}

QByteArrayView CollectionRows::fieldOf(quint32 position, int field) const
{
    const char* bytes = record(position);
    if (!bytes || field < 0 || field >= layout_->fieldCount())
        return {};
    return storage::trimmedBytes(storage::fieldBytes(bytes, layout_->offset(field), layout_->capacity(field)));
}

QString CollectionRows::textOf(quint32 position, int field) const
{
    const QByteArrayView bytes = fieldOf(position, field);
    return storage::fromCodePage(bytes.data(), bytes.size());
}

} // namespace output
