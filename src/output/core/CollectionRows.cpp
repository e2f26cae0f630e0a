#include "output/core/CollectionRows.h"

#include "storage/CodePageBytes.h"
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
    quint32 rest = 0; // offset of the value's bytes after the first eight
    quint32 restLength = 0;
    quint32 position = 0;
};

// True when the value of `a` comes before that of `b`; equal values are
// told apart by the caller.
int compareValues(const SortKey& a, const SortKey& b, const char* rest)
{
    if (a.head != b.head)
        return a.head < b.head ? -1 : 1;
    const quint32 common = std::min(a.restLength, b.restLength);
    if (common > 0) {
        const int c = std::memcmp(rest + a.rest, rest + b.rest, common);
        if (c != 0)
            return c;
    }
    if (a.restLength != b.restLength)
        return a.restLength < b.restLength ? -1 : 1;
    return 0;
}

// The decade of the first year in a value (a run of exactly four digits), or -1.
int decadeOf(QByteArrayView text)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        if (text[i] < '0' || text[i] > '9') {
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < n && text[j] >= '0' && text[j] <= '9')
            ++j;
        if (j - i == 4)
            return (text[i] - '0') * 1000 + (text[i + 1] - '0') * 100 + (text[i + 2] - '0') * 10;
        i = j;
    }
    return -1;
}

QByteArray folded(QByteArrayView text)
{
    QByteArray key(text.size(), Qt::Uninitialized);
    std::transform(text.begin(), text.end(), key.begin(), storage::lowerByte);
    return key;
}

// Calls take(value) for each group value of a card's field.
template <typename Take> void groupValues(QByteArrayView text, GroupKind kind, Take take)
{
    switch (kind) {
    case GroupKind::Whole:
        if (!text.isEmpty())
            take(text);
        return;
    case GroupKind::EachValue: {
        qsizetype start = 0;
        for (qsizetype i = 0; i <= text.size(); ++i) {
            if (i < text.size() && text[i] != ',' && text[i] != ';')
                continue;
            const QByteArrayView piece = storage::trimmedBytes(text.sliced(start, i - start));
            if (!piece.isEmpty())
                take(piece);
            start = i + 1;
        }
        return;
    }
    case GroupKind::Decade: {
        const int decade = decadeOf(text);
        if (decade < 0)
            return;
        char name[16];
        const int length = std::snprintf(name, sizeof name, "%d-%d", decade, decade + 9);
        take(QByteArrayView(name, length));
        return;
    }
    }
}

} // namespace

CollectionRows::CollectionRows(const storage::RecordLayout& layout)
    : layout_(&layout), recordSize_(layout.recordSize()), slots_(size_t(cacheSlots))
{
    cache_.resize(cacheSlots * recordSize_);
}

CollectionRows::~CollectionRows() = default;

template <typename Visit> bool CollectionRows::forEachCard(Visit visit) const
{
    const qint64 runCards = std::max<qint64>(1, (512 << 10) / recordSize_);
    storage::RecordFile file(path_, recordSize_);
    switch (file.openForReading()) {
    case storage::RecordFile::ReadOpen::Opened:
        break;
    case storage::RecordFile::ReadOpen::Missing:
        return true;
    case storage::RecordFile::ReadOpen::Failed:
        return false;
    }
    // The order holds four bytes a card: an archive beyond that is shown up to it.
    const qint64 n = std::min<qint64>(file.count(), std::numeric_limits<quint32>::max() - 1);
    QByteArray run;
    for (qint64 first = 1; first <= n;) {
        const qint64 got = file.readRun(first, std::min(runCards, n - first + 1), run);
        if (got <= 0)
            return false;
        const char* data = run.constData();
        for (qint64 k = 0; k < got; ++k)
            visit(quint32(first + k), data + k * recordSize_);
        first += got;
    }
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
    passes_.assign(size_t(n), true);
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
    open(path_);
    if (field >= 0 || order != Qt::AscendingOrder)
        sortBy(field, order);
    if (!storage::isBlank(typed))
        setFilter(typed, fields);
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
        std::vector<SortKey> keys;
        keys.reserve(order_.size());
        QByteArray rest;
        const bool read = forEachCard([&](quint32 position, const char* record) {
            const QByteArrayView text = storage::trimmedBytes(storage::fieldBytes(record, offset, capacity));
            SortKey key;
            key.position = position;
            const qsizetype headLength = std::min<qsizetype>(8, text.size());
            for (qsizetype i = 0; i < 8; ++i)
                key.head = (key.head << 8) | (i < headLength ? quint8(storage::lowerByte(text[i])) : 0);
            if (text.size() > 8) {
                key.rest = quint32(rest.size());
                key.restLength = quint32(text.size() - 8);
                for (qsizetype i = 8; i < text.size(); ++i)
                    rest.append(storage::lowerByte(text[i]));
            }
            keys.push_back(key);
        });
        if (!read)
            return false;
        const char* restBytes = rest.constData();
        const bool descending = order == Qt::DescendingOrder;
        std::sort(keys.begin(), keys.end(), [restBytes, descending](const SortKey& a, const SortKey& b) {
            const int c = compareValues(a, b, restBytes);
            if (c != 0)
                return descending ? c > 0 : c < 0;
            return a.position < b.position;
        });
        sorted.resize(keys.size());
        std::transform(keys.begin(), keys.end(), sorted.begin(), [](const SortKey& k) { return k.position; });
    }
    const bool grew = sorted.size() != order_.size();
    order_ = std::move(sorted);
    sortField_ = field;
    sortOrder_ = order;
    if (grew) {
        // Cards were added or taken away since the archive was opened: the
        // filter is made again over every card there now.
        passes_.assign(order_.size(), true);
        if (!storage::isBlank(filterTyped_) && !setFilter(filterTyped_, filterFields_))
            return false;
    }
    applyFilter();
    return true;
}

bool CollectionRows::setFilter(const QString& typed, const QList<int>& fields)
{
    std::vector<bool> passes(order_.size(), true);
    if (!storage::isBlank(typed)) {
        std::vector<storage::SearchMatcher> matchers;
        for (int field : fields) {
            if (field >= 0 && field < layout_->fieldCount())
                matchers.emplace_back(*layout_, QList<storage::SearchBoxText> {{layout_->name(field), typed}});
        }
        std::fill(passes.begin(), passes.end(), false);
        const bool read = forEachCard([&](quint32 position, const char* record) {
            if (position > passes.size())
                return;
            passes[position - 1] = std::any_of(matchers.cbegin(), matchers.cend(),
                                               [record](const storage::SearchMatcher& m) { return m.matches(record); });
        });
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
    stamp();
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
    std::vector<Found> found;
    QHash<QByteArray, quint32> index;
    // The groups of each card, as offsets into `members`.
    std::vector<quint32> first(passes_.size() + 1, 0);
    std::vector<quint32> members;
    members.reserve(passes_.size());
    const quint32 none = std::numeric_limits<quint32>::max();
    quint32 last = 0;
    const bool read = forEachCard([&](quint32 position, const char* record) {
        if (position > passes_.size())
            return;
        for (quint32 p = last + 1; p <= position; ++p)
            first[p - 1] = quint32(members.size());
        last = position;
        if (!passes_[position - 1])
            return;
        const qsizetype before = qsizetype(members.size());
        groupValues(storage::trimmedBytes(storage::fieldBytes(record, offset, capacity)), kind,
                    [&](QByteArrayView value) {
                        QByteArray key = folded(value);
                        auto it = index.constFind(key);
                        quint32 group;
                        if (it == index.constEnd()) {
                            group = quint32(found.size());
                            found.push_back({key, value.toByteArray()});
                            index.insert(std::move(key), group);
                        } else {
                            group = *it;
                        }
                        // A card that names a value twice is in its group once.
                        if (std::find(members.begin() + before, members.end(), group) == members.end())
                            members.push_back(group);
                    });
        if (qsizetype(members.size()) == before)
            members.push_back(none);
    });
    if (!read)
        return std::nullopt;
    for (quint32 p = last + 1; p <= passes_.size() + 1; ++p)
        first[p - 1] = quint32(members.size());

    // The groups in the order of their names, the cards without a value last.
    std::vector<quint32> byName(found.size());
    std::iota(byName.begin(), byName.end(), quint32(0));
    std::sort(byName.begin(), byName.end(), [&found](quint32 a, quint32 b) { return found[a].key < found[b].key; });
    std::vector<quint32> place(found.size());
    for (quint32 k = 0; k < byName.size(); ++k)
        place[byName[k]] = k;
    std::vector<RowGroup> result(found.size() + 1);
    for (quint32 k = 0; k < byName.size(); ++k)
        result[k].name = storage::fromCodePage(found[byName[k]].name);
    for (quint32 position : shown_) {
        if (position > passes_.size())
            continue;
        for (quint32 m = first[position - 1]; m < first[position]; ++m) {
            const quint32 group = members[m];
            result[group == none ? found.size() : place[group]].positions.push_back(position);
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
