#include "output/core/CollectionStatistics.h"

#include "output/core/ArchiveParts.h"

#include "output/core/GroupRule.h"
#include "storage/CardLayouts.h"
#include "storage/CodePageBytes.h"
#include "storage/ListLines.h"
#include "storage/Loans.h"
#include "storage/TextCodec.h"

#include <algorithm>
#include <array>
#include <vector>

namespace output {
namespace {

// The values of one field counted over the cards. Each value is folded and
// hashed in one pass over its bytes and looked up in an open-addressing table
// of the counter's own: the count goes through every card, so a value met
// before costs that pass and one comparison, and only a value met for the
// first time is kept.
class Counter {
public:
    Counter(const storage::RecordLayout& layout, const char* field, GroupKind kind)
        : offset_(layout.offset(layout.indexOf(QLatin1String(field)))),
          capacity_(layout.capacity(layout.indexOf(QLatin1String(field)))), kind_(kind)
    {
    }

    void take(const char* record)
    {
        bool any = false;
        seen_.clear();
        forEachGroupValue(storage::trimmedBytes(storage::fieldBytes(record, offset_, capacity_)), kind_,
                          [&](QByteArrayView value) {
                              any = true;
                              count(value);
                          });
        if (!any)
            ++without_;
    }

    // Adds the counts of the cards after these: a value first met there keeps
    // the spelling it has there.
    void add(const Counter& later)
    {
        for (const Found& f : later.found_) {
            size_t hash = hashStart;
            for (const char c : f.key)
                hash = hashStep(hash, c);
            found_[size_t(groupOf(f.key, hash, f.name))].count += f.count;
        }
        without_ += later.without_;
    }

    // The values, the most counted first (equal counts in the order of their
    // names), or in the order of their names; at most `limit` of them.
    Tally tally(bool byCount, qsizetype limit = -1) const
    {
        std::vector<const Found*> order;
        order.reserve(found_.size());
        for (const Found& f : found_)
            order.push_back(&f);
        // Names in the order of the program's sorted lists, as the groups' names.
        std::sort(order.begin(), order.end(), [byCount](const Found* a, const Found* b) {
            if (byCount && a->count != b->count)
                return a->count > b->count;
            return groupNameBefore(a->key, b->key);
        });
        Tally t;
        t.without = without_;
        for (const Found* f : order) {
            if (limit >= 0 && t.values.size() >= limit)
                break;
            t.values.append({storage::fromCodePage(f->name), f->count});
        }
        return t;
    }

private:
    struct Found {
        QByteArray key;
        QByteArray name;
        qint64 count = 0;
    };
    struct Slot {
        size_t hash = 0;
        int group = -1;
    };

    static constexpr size_t hashStart = 14695981039346656037ull; // FNV-1a
    static size_t hashStep(size_t hash, char c) { return (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull; }

    void count(QByteArrayView value)
    {
        char folded[256];
        const qsizetype n = std::min<qsizetype>(value.size(), qsizetype(sizeof folded));
        size_t hash = hashStart;
        for (qsizetype i = 0; i < n; ++i) {
            folded[i] = storage::lowerByte(value[i]);
            hash = hashStep(hash, folded[i]);
        }
        const int group = groupOf(QByteArrayView(folded, n), hash, value);
        // A card that names a value twice counts once for it.
        if (std::find(seen_.begin(), seen_.end(), group) != seen_.end())
            return;
        ++found_[size_t(group)].count;
        seen_.push_back(group);
    }

    int groupOf(QByteArrayView key, size_t hash, QByteArrayView value)
    {
        if ((found_.size() + 1) * 2 > slots_.size())
            grow();
        const size_t mask = slots_.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot& slot = slots_[i];
            if (slot.group < 0) {
                slot = {hash, int(found_.size())};
                found_.push_back({key.toByteArray(), value.toByteArray(), 0});
                return slot.group;
            }
            if (slot.hash == hash && QByteArrayView(found_[size_t(slot.group)].key) == key)
                return slot.group;
        }
    }

    void grow()
    {
        std::vector<Slot> old(std::max<size_t>(64, slots_.size() * 2));
        old.swap(slots_);
        const size_t mask = slots_.size() - 1;
        for (const Slot& s : old) {
            if (s.group < 0)
                continue;
            size_t i = s.hash & mask;
            while (slots_[i].group >= 0)
                i = (i + 1) & mask;
            slots_[i] = s;
        }
    }

    int offset_;
    int capacity_;
    GroupKind kind_;
    std::vector<Slot> slots_;
    std::vector<Found> found_;
    std::vector<int> seen_;
    qint64 without_ = 0;
};

// The cards by the decade of their first year (GroupRule.h's decadeOf): a
// count per decade, named only when the tally is made.
class DecadeCounter {
public:
    DecadeCounter(const storage::RecordLayout& layout, const char* field)
        : offset_(layout.offset(layout.indexOf(QLatin1String(field)))),
          capacity_(layout.capacity(layout.indexOf(QLatin1String(field))))
    {
    }

    void take(const char* record)
    {
        const int decade = decadeOf(storage::trimmedBytes(storage::fieldBytes(record, offset_, capacity_)));
        if (decade < 0)
            ++without_;
        else
            ++counts_[size_t(decade / 10)];
    }

    void add(const DecadeCounter& later)
    {
        for (size_t i = 0; i < counts_.size(); ++i)
            counts_[i] += later.counts_[i];
        without_ += later.without_;
    }

    // In time order.
    Tally tally() const
    {
        Tally t;
        t.without = without_;
        for (size_t i = 0; i < counts_.size(); ++i)
            if (counts_[i] > 0) {
                const int decade = int(i) * 10;
                t.values.append({QStringLiteral("%1-%2").arg(decade).arg(decade + 9), counts_[i]});
            }
        return t;
    }

private:
    int offset_;
    int capacity_;
    std::array<qint64, 1000> counts_ {};
    qint64 without_ = 0;
};

// A field summed where it reads as a number.
class Summer {
public:
    using Reader = std::optional<double> (*)(QByteArrayView);
    Summer(const storage::RecordLayout& layout, const char* field, Reader reader)
        : offset_(layout.offset(layout.indexOf(QLatin1String(field)))),
          capacity_(layout.capacity(layout.indexOf(QLatin1String(field)))), reader_(reader)
    {
    }

    void take(const char* record)
    {
        const QByteArrayView text = storage::trimmedBytes(storage::fieldBytes(record, offset_, capacity_));
        if (text.isEmpty()) {
            ++total_.empty;
            return;
        }
        if (const std::optional<double> value = reader_(text)) {
            total_.total += *value;
            ++total_.read;
        } else {
            ++total_.unread;
        }
    }
    void add(const Summer& later)
    {
        total_.total += later.total_.total;
        total_.read += later.total_.read;
        total_.unread += later.total_.unread;
        total_.empty += later.total_.empty;
    }
    const NumberTotal& total() const { return total_; }

private:
    int offset_;
    int capacity_;
    Reader reader_;
    NumberTotal total_;
};

// A number with an optional decimal part after a comma or a point; where
// both are written, the points are thousands separators ("1.234,50"). Read
// from the stored bytes: the counts go through every card.
std::optional<double> numberOf(QByteArrayView text)
{
    const bool both = text.contains(',') && text.contains('.');
    double whole = 0;
    double fraction = 0;
    double scale = 1;
    bool digits = false;
    bool decimals = false;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            digits = true;
            if (decimals) {
                scale /= 10;
                fraction += (c - '0') * scale;
            } else {
                whole = whole * 10 + (c - '0');
            }
        } else if (c == '.' && both) {
            if (decimals || !digits)
                return std::nullopt;
        } else if ((c == ',' || c == '.') && !decimals && digits) {
            decimals = true;
            digits = false; // a separator wants digits after it
        } else {
            return std::nullopt;
        }
    }
    if (!digits)
        return std::nullopt;
    return whole + fraction;
}

// `text` without `ending` at its end (ASCII letters folded), and trimmed.
bool chopEnding(QByteArrayView& text, QByteArrayView ending)
{
    if (text.size() < ending.size())
        return false;
    const QByteArrayView tail = text.last(ending.size());
    for (qsizetype i = 0; i < ending.size(); ++i)
        if (storage::lowerByte(tail[i]) != ending[i])
            return false;
    text = storage::trimmedBytes(text.first(text.size() - ending.size()));
    return true;
}

bool chopStart(QByteArrayView& text, QByteArrayView start)
{
    if (text.size() < start.size())
        return false;
    for (qsizetype i = 0; i < start.size(); ++i)
        if (storage::lowerByte(text[i]) != start[i])
            return false;
    text = storage::trimmedBytes(text.sliced(start.size()));
    return true;
}

// The euro sign in the code page.
constexpr char euro = char(0x80);

std::optional<double> minutesInBytes(QByteArrayView text)
{
    text = storage::trimmedBytes(text);
    chopEnding(text, "minuti") || chopEnding(text, "min.") || chopEnding(text, "min") || chopEnding(text, "'");
    return numberOf(text);
}

std::optional<double> priceInBytes(QByteArrayView text)
{
    text = storage::trimmedBytes(text);
    const char sign[] = {euro};
    chopStart(text, QByteArrayView(sign, 1)) || chopStart(text, "eur") || chopEnding(text, QByteArrayView(sign, 1))
        || chopEnding(text, "eur");
    return numberOf(text);
}

// Everything counted over a stretch of the archive's cards.
struct Counts {
    const storage::RecordLayout& layout = storage::dvdCardLayout();
    Counter genres {layout, "txtGenere", GroupKind::EachValue};
    DecadeCounter decades {layout, "txtAnno"};
    Counter countries {layout, "txtNazione", GroupKind::EachValue};
    Counter directors {layout, "txtRegista", GroupKind::EachValue};
    Counter actors {layout, "txtProtagonista", GroupKind::EachValue};
    Summer minutes {layout, "txtDurata", minutesInBytes};
    Summer price {layout, "txtPrezzo", priceInBytes};

    void take(const char* record)
    {
        genres.take(record);
        decades.take(record);
        countries.take(record);
        directors.take(record);
        actors.take(record);
        minutes.take(record);
        price.take(record);
    }
    // The counts of the stretch after this one.
    void add(const Counts& later)
    {
        genres.add(later.genres);
        decades.add(later.decades);
        countries.add(later.countries);
        directors.add(later.directors);
        actors.add(later.actors);
        minutes.add(later.minutes);
        price.add(later.price);
    }
};

} // namespace

std::optional<double> minutesOf(const QString& value)
{
    const std::optional<QByteArray> bytes = storage::exactCodePage(value);
    return bytes ? minutesInBytes(*bytes) : std::nullopt;
}

std::optional<double> priceOf(const QString& value)
{
    const std::optional<QByteArray> bytes = storage::exactCodePage(value);
    return bytes ? priceInBytes(*bytes) : std::nullopt;
}

std::optional<CollectionStatistics> collectionStatistics(const QString& archivePath, const QString& loansPath,
                                                         const QDate& today)
{
    CollectionStatistics s;
    // Each part of the pass counts its own stretch; the counts are added up
    // in the stretches' order, so that a value keeps the spelling first met.
    std::vector<Counts> parts(size_t {mostPassParts});
    const std::optional<qint64> cards = forEachCardInParts(
        archivePath, storage::dvdCardLayout().recordSize(),
        [&parts](int part, quint32, const char* record) { parts[size_t(part)].take(record); }, [](int) {});
    if (!cards)
        return std::nullopt;
    s.cards = *cards;
    Counts& counts = parts[0];
    for (size_t part = 1; part < parts.size(); ++part)
        counts.add(parts[part]);

    s.genres = counts.genres.tally(true);
    s.decades = counts.decades.tally();
    s.countries = counts.countries.tally(true);
    s.directors = counts.directors.tally(true, topPeople);
    s.actors = counts.actors.tally(true, topPeople);
    s.minutes = counts.minutes.total();
    s.price = counts.price.total();
    // A loan of a card the archive no longer holds is no DVD lent from it.
    for (const storage::Loan& loan : storage::OpenLoans::read(loansPath)) {
        if (loan.card < 1 || loan.card > s.cards)
            continue;
        ++s.lentNow;
        if (loan.isOverdue(today))
            ++s.overdue;
    }
    return s;
}

} // namespace output
