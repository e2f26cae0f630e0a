#pragma once
// How a field's value gives the groups a card falls in, the one rule of the
// groups of a collection's window and of its statistics: the value as it is
// (a year, a shelf), each value of a list separated by commas or semicolons
// (a card of two directors is in both groups), or the decade of its first
// year. Values are compared with ASCII letters folded, as the sort compares
// them; a group is shown under the spelling first met.
#include "storage/CodePageBytes.h"
#include "storage/ListLines.h"

#include <QByteArray>
#include <QByteArrayView>

#include <algorithm>
#include <array>
#include <cstdio>

namespace output {

// How a grouping takes the groups of a card from one of its fields.
enum class GroupKind {
    Whole, // the value as stored and trimmed (a year, a shelf)
    EachValue, // every value of a list ("Roberto Benigni, Massimo Troisi"): a card may fall in several groups
    Decade, // the decade of the first year (four digits) in the value: "1990-1999"
};

// The decade of the first year in a value (a run of exactly four digits), or -1.
inline int decadeOf(QByteArrayView text)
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

// The key two spellings of one group share: ASCII letters folded.
inline QByteArray groupKey(QByteArrayView value)
{
    QByteArray key(value.size(), Qt::Uninitialized);
    std::transform(value.begin(), value.end(), key.begin(), storage::lowerByte);
    return key;
}

// True when the group named by `a` comes before the one named by `b` (both
// keys as groupKey makes them), in the order of the program's sorted lists.
inline bool groupNameBefore(QByteArrayView a, QByteArrayView b)
{
    const std::array<unsigned char, 256>& ranks = storage::sortRanks();
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [&ranks](char l, char r) { return ranks[quint8(l)] < ranks[quint8(r)]; });
}

// Calls take(value) for each group value of a field's text (stored and
// trimmed, in the code page); nothing for a card that gives none.
template <typename Take> void forEachGroupValue(QByteArrayView text, GroupKind kind, Take take)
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

} // namespace output
