/*
 * Turns table rows and catalogue entries into fixed-size records, each field a length byte
 * followed by one byte per character, and counts what the conversion changed, dropped or skipped.
 * Both convert overloads take the same path: test the title, fill values_ with fitted text, gather
 * what has no field of its own as notes, then have writeRecord lay it all out. values_ carries one
 * row's texts between these steps, so it is emptied for each row that is taken, while counts_
 * grows over the whole run. planImport sends a file through this path for its counts alone.
 */
#include "exchange/ImportPlan.h"

#include "exchange/TableSource.h"
#include "storage/RecordLayout.h"
#include "storage/TextCodec.h"

#include <algorithm>
#include <cstring>

namespace exchange {
namespace {

// The characters that stand for themselves in the code page's bytes, need no
// composing and are no control character: printable ASCII and the printable
// half of Latin-1. Almost every cell of a real sheet is made only of them.
bool isPlainLatin(char16_t c) { return (c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0xFF); }

QString trimmedText(const QString& text)
{
    // Most cells need no trimming: the text is shared, never copied.
    if (text.isEmpty() || (text.front().unicode() > 32 && text.back().unicode() > 32))
        return text;
    return storage::trimmed(text);
}

// The text as typing would store it (see ImportPlan.h); the characters made
// their base letter or '?' are counted in `counts` when it is given.
QString fitted(const QString& raw, ImportCounts* counts)
{
    // An empty text passes this test too. Nothing is counted here, since no such character needs
    // changing.
    if (std::all_of(raw.cbegin(), raw.cend(), [](QChar c) { return isPlainLatin(c.unicode()); }))
        return trimmedText(raw);
    const QString text = storage::fitCodePage(raw, storage::Missing::Question, [counts](char32_t code, bool folded) {
        if (counts)
            ++(folded ? counts->folded : counts->replaced)[code];
    });
    // Trimming comes after fitting, so callers that test for an empty result judge the text that
    // would be stored.
    return storage::trimmed(text);
}

} // namespace

// Names are resolved to layout indexes once, here, so that converting a row needs only lookups by
// number; a negative index means there is no such field.
RowConverter::RowConverter(const ImportTarget& target, const ColumnMapping& mapping)
    : target_(target), mapping_(mapping)
{
    const storage::RecordLayout& layout = *target.layout;
    counts_.cuts.assign(size_t(layout.fieldCount()), 0);
    for (int c = 0; c < int(mapping.fields.size()); ++c) {
        const int f = mapping.fields.at(c);
        // A mapping entry is a position in target.fields, not in the layout: a column mapped to 2
        // takes the name in target.fields.at(2) and looks that up. An entry out of range gives -1,
        // which sends the column's cells to the notes.
        layoutFieldOf_.push_back(f >= 0 && f < int(target.fields.size()) ? layout.indexOf(target.fields.at(f).field)
                                                                         : -1);
        // Headers are fitted without counting, as they are labels and not imported values. A third
        // column with a blank header becomes "Colonna 3".
        QString header = fitted(c < int(mapping.headers.size()) ? mapping.headers.at(c) : QString(), nullptr);
        headers_.append(header.isEmpty() ? QStringLiteral("Colonna %1").arg(c + 1) : header);
    }
    required_ = layout.indexOf(target.requiredField);
    notes_ = layout.indexOf(target.notesField);
    for (int r = 0; r < cardRoleCount; ++r)
        roleField_[size_t(r)] =
            target.roleFields[size_t(r)].isEmpty() ? -1 : layout.indexOf(target.roleFields[size_t(r)]);
}

void RowConverter::skip(qint64 number)
{
    // The counter takes in every skipped row, while the list of row numbers stops growing at
    // maxListed.
    ++counts_.skipped;
    if (counts_.skippedRows.size() < ImportCounts::maxListed)
        counts_.skippedRows.append(number);
}

void RowConverter::toNotes(QStringList& notes, const QString& name, const QString& value)
{
    // A dropped value is not fitted, so its characters do not enter the folded and replaced
    // counts.
    if (!mapping_.unmappedToNotes || notes_ < 0) {
        ++counts_.droppedValues;
        return;
    }
    notes.append(name + QStringLiteral(": ") + fitted(value, &counts_));
    ++counts_.notesValues;
}

void RowConverter::writeRecord(char* record, QStringList& notes)
{
    if (!notes.isEmpty()) {
        // Notes gather only when notes_ is a real index, because toNotes drops the value
        // otherwise; that is what allows this indexing.
        QString& note = values_[size_t(notes_)];
        if (!note.isEmpty())
            notes.prepend(note);
        // Written back into values_, so the joined text is cut to capacity like any other field:
        // "Bello" and one note give "Bello; Colonna 3: x".
        note = notes.join(QStringLiteral("; "));
    }
    const storage::RecordLayout& layout = *target_.layout;
    // Zeroing first gives empty fields a zero length and leaves no bytes of an earlier record
    // behind shorter values.
    std::memset(record, 0, size_t(layout.recordSize()));
    for (int f = 0; f < layout.fieldCount(); ++f) {
        const QString& value = values_[size_t(f)];
        if (value.isEmpty())
            continue;
        putField(record + layout.offset(f), value, layout.capacity(f), f);
    }
    ++counts_.cards;
}

// Needs capacity + 1 bytes at `at`, and a capacity of at most 255, since the length must fit in
// one byte.
void RowConverter::putField(char* at, const QString& value, int capacity, int layoutField)
{
    // A fitted text holds only characters of the code page, one byte each.
    const qsizetype length = std::min<qsizetype>(value.size(), capacity);
    auto* const out = reinterpret_cast<unsigned char*>(at + 1);
    const char16_t* const text = reinterpret_cast<const char16_t*>(value.constData());
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t c = text[i];
        out[i] = isPlainLatin(c) || c < 0x20 ? static_cast<unsigned char>(c)
                                             : static_cast<unsigned char>(storage::toCodePage(QString(QChar(c))).at(0));
    }
    qsizetype stored = length;
    // With a capacity of 3, "Il re" is cut to "Il ", then stored as "Il" with length 2 and its
    // third byte zeroed.
    if (value.size() > capacity) {
        // As a box of that length would hold it: the first `capacity`
        // characters, stored without the blanks the cut leaves at the end.
        while (stored > 0 && out[stored - 1] <= 32)
            out[--stored] = 0;
        ++counts_.cuts[size_t(layoutField)];
    }
    at[0] = char(static_cast<unsigned char>(stored));
}

// False means the row was blank or had no title; `record` is then untouched and must not be used.
bool RowConverter::convert(const QStringList& cells, qint64 rowNumber, char* record)
{
    const storage::RecordLayout& layout = *target_.layout;
    bool blank = true;
    for (const QString& cell : cells)
        blank = blank && storage::isBlank(cell);
    if (blank) {
        ++counts_.blankRows;
        return false;
    }
    const auto cellOf = [&cells](int column) { return column < int(cells.size()) ? cells.at(column) : QString(); };

    // The title first, without counting: a row without one is not taken, and
    // what it holds is not counted as changed.
    if (required_ >= 0) {
        // When no column is mapped to the required field, the search ends past the last column and
        // every row that is not blank is skipped.
        const int column =
            int(std::find(layoutFieldOf_.begin(), layoutFieldOf_.end(), required_) - layoutFieldOf_.begin());
        if (column >= int(layoutFieldOf_.size()) || fitted(cellOf(column), nullptr).isEmpty()) {
            skip(rowNumber);
            return false;
        }
    }

    values_.assign(size_t(layout.fieldCount()), QString());
    QStringList notes;
    for (int c = 0; c < int(cells.size()); ++c) {
        const int field = c < int(layoutFieldOf_.size()) ? layoutFieldOf_[size_t(c)] : -1;
        if (field >= 0) {
            values_[size_t(field)] = fitted(cells.at(c), &counts_);
            continue;
        }
        if (storage::isBlank(cells.at(c)))
            continue;
        // Cells beyond the mapped columns are counted here even if toNotes then drops them.
        if (c >= int(layoutFieldOf_.size()))
            ++counts_.extraCells;
        toNotes(notes, c < int(headers_.size()) ? headers_.at(c) : QStringLiteral("Colonna %1").arg(c + 1),
                cells.at(c));
    }
    writeRecord(record, notes);
    return true;
}

bool RowConverter::convert(const CatalogueEntry& entry, char* record)
{
    const storage::RecordLayout& layout = *target_.layout;
    const auto joined = [](const QStringList& values) {
        return values.size() == 1 ? values.front() : values.join(QStringLiteral(", "));
    };
    // Without a title field in the target this test is passed over, and the entry is taken
    // whatever it holds.
    const int title = roleField_[size_t(CardRole::Title)];
    if (title >= 0 && fitted(joined(entry[CardRole::Title]), nullptr).isEmpty()) {
        skip(entry.number);
        return false;
    }

    // The roles the import makes itself: the lead actor and the cast, the
    // language and the others.
    std::array<QStringList, cardRoleCount> values = entry.values;
    QStringList& cast = values[size_t(CardRole::Cast)];
    // With no lead actor given, Anna, Bruno as Rossi and Carla become lead "Anna" and cast "Bruno
    // (Rossi), Carla". A lead taken from here loses the role played; if the entry already names a
    // lead, all go to the cast.
    for (const CastMember& member : entry.cast) {
        if (storage::isBlank(member.actor))
            continue;
        if (values[size_t(CardRole::LeadActor)].isEmpty())
            values[size_t(CardRole::LeadActor)].append(member.actor);
        else if (storage::isBlank(member.role))
            cast.append(member.actor);
        else
            cast.append(member.actor + QStringLiteral(" (") + member.role + QLatin1Char(')'));
    }
    QStringList& languages = values[size_t(CardRole::Languages)];
    if (languages.size() > 1) {
        // Must run before the list is shortened: "Italiano", "Inglese", "Francese" leave
        // "Italiano" as the language and put the other two ahead of any other languages already
        // there.
        values[size_t(CardRole::OtherLanguages)] = languages.mid(1) + values[size_t(CardRole::OtherLanguages)];
        languages = languages.mid(0, 1);
    }

    values_.assign(size_t(layout.fieldCount()), QString());
    QList<NamedValue> others;
    for (int r = 0; r < cardRoleCount; ++r) {
        if (values[size_t(r)].isEmpty())
            continue;
        const int field = roleField_[size_t(r)];
        if (field < 0) {
            others.append({target_.roleLabels[size_t(r)], joined(values[size_t(r)])});
            continue;
        }
        QString& value = values_[size_t(field)];
        const QString text = fitted(joined(values[size_t(r)]), &counts_);
        // Several roles may share one field; their texts are joined in role order.
        value = value.isEmpty() ? text : value + QStringLiteral(", ") + text;
    }
    others.append(entry.others);

    QStringList notes;
    for (const NamedValue& other : others) {
        if (storage::isBlank(other.value))
            continue;
        const QString name = fitted(other.name, nullptr);
        // Counted by fitted name before toNotes decides, so fields whose values are dropped are
        // included.
        ++counts_.otherFields[name];
        toNotes(notes, name, other.value);
    }
    writeRecord(record, notes);
    return true;
}

PlanResult planImport(const QString& path, const ImportTarget& target, const ColumnMapping& mapping,
                      const PassProgress& progress)
{
    PlanResult result;
    OpenedTable opened = openTable(path);
    if (!opened.source) {
        result.fault = opened.fault;
        return result;
    }
    TableSource& source = *opened.source;
    QStringList cells;
    // The first row is the header, read only to step past it, as the mapping already says where
    // each column goes.
    if (!source.next(cells)) {
        result.fault = source.fault();
        if (!result.fault.isFault())
            result.fault.kind = SourceFault::Kind::Empty;
        return result;
    }
    RowConverter converter(target, mapping);
    // One buffer serves all rows, each overwriting the last; it can start uninitialized because
    // writeRecord clears it.
    QByteArray record(target.layout->recordSize(), Qt::Uninitialized);
    qint64 rows = 0;
    while (source.next(cells)) {
        converter.convert(cells, source.rowNumber(), record.data());
        // Blank and skipped rows count towards the 512 as well, and a file with fewer data rows
        // never reports.
        if (progress.report && ++rows % 512 == 0 && !progress.report(source.position(), source.size())) {
            result.cancelled = true;
            break;
        }
    }
    // next() returns false both at the end and on a fault, so the source is asked which it was. A
    // cancelled pass still returns the counts reached.
    if (!result.cancelled)
        result.fault = source.fault();
    result.counts = converter.counts();
    return result;
}

} // namespace exchange
