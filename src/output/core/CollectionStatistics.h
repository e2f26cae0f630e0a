#pragma once
// What a collection is made of, counted in one pass over its archive: the
// cards by genre, by decade and by country, the directors and the leading
// actors with the most films, the total running time and price where those
// fields read as numbers, and the loans out now. The values are taken from
// the fields as the groups of the collection's window take them
// (GroupRule.h), so a count here is the count of that group there.
#include "storage/RecordLayout.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace output {

struct CountedValue {
    QString name; // as first met
    qint64 count = 0;
    bool operator==(const CountedValue&) const = default;
};

// The values of one field with their counts, and the cards that give none.
struct Tally {
    QList<CountedValue> values;
    qint64 without = 0;
};

// A field summed where it reads as a number.
struct NumberTotal {
    double total = 0;
    qint64 read = 0; // cards whose value reads as a number
    qint64 unread = 0; // cards with a value that does not
    qint64 empty = 0; // cards with no value
};

struct CollectionStatistics {
    qint64 cards = 0;
    Tally genres; // by count, the largest first; equal counts by name
    Tally decades; // in time order: "1930-1939", "1940-1949", ...
    Tally countries; // by count, the largest first
    Tally directors; // the most films first, at most topPeople of them
    Tally actors; // the leading actors, likewise
    NumberTotal minutes; // txtDurata: "116", "116 min", "116'"
    NumberTotal price; // txtPrezzo: "18,99", "€ 18,99", "18.99 EUR"
    qint64 lentNow = 0; // cards of the collection out on loan now
    qint64 overdue = 0; // of those, the ones whose return date has passed
};

inline constexpr int topPeople = 20;

// The statistics of the DVD collection at `archivePath`, with the loans file
// `loansPath` (a missing one: no loans), `today` deciding what is overdue.
// nullopt when the archive exists but cannot be read.
std::optional<CollectionStatistics> collectionStatistics(const QString& archivePath, const QString& loansPath,
                                                         const QDate& today);

// A running time in minutes, as a card may hold it; nullopt when it does not
// read as one.
std::optional<double> minutesOf(const QString& value);
// A price, with a decimal comma or point and an optional euro sign or "EUR";
// nullopt when it does not read as one.
std::optional<double> priceOf(const QString& value);

} // namespace output
