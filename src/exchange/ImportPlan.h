#pragma once
// The pass over a table that an import makes, twice: once to tell the user
// what will happen (the summary), and once to write the cards. Each row becomes
// a card's record as typing would store it: composed (NFC), every control
// character one blank, a character outside the code page its base letter where
// it is an accented form of one the code page has and '?' otherwise, trimmed,
// cut at the field's capacity.
#include "exchange/CatalogueSource.h"
#include "exchange/ColumnMapping.h"
#include "exchange/ImportTarget.h"
#include "exchange/SourceFault.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <map>
#include <vector>

namespace exchange {

struct ImportCounts {
    qint64 cards = 0; // rows that become cards
    std::vector<qint64> cuts; // per layout field: values cut at its capacity
    std::map<char32_t, qint64> replaced; // characters made '?', with how often
    std::map<char32_t, qint64> folded; // characters made their base letter, with how often
    qint64 notesValues = 0; // values of columns without a field put into the notes
    qint64 droppedValues = 0; // values of columns without a field left out (the option off)
    qint64 extraCells = 0; // non-blank cells beyond the header's columns, put into the notes
    QList<qint64> skippedRows; // rows without the required field (row numbers), the first maxListed
    qint64 skipped = 0; // all of them
    qint64 blankRows = 0; // rows with nothing in any cell: nothing to take

    // A catalogue's fields with no place on the card, by the name the notes
    // give them: how many values each had (put into the notes, or left out
    // with the option off: notesValues and droppedValues tell which).
    std::map<QString, qint64> otherFields;
    // A catalogue's pictures: the photos made (the summary: the pictures
    // found readable), and the cards left without one because theirs could
    // not be read, the first maxListed by card position and the picture's name.
    qint64 photos = 0;
    qint64 photosUnreadable = 0;
    struct MissingPhoto {
        qint64 card = 0;
        QString picture;
        // The name leads outside the catalogue's folder (or its zip's images):
        // it is never read.
        bool outside = false;
    };
    QList<MissingPhoto> unreadablePhotos;
    // A catalogue's loans still out: those taken, and those left out because
    // they name no card that is imported (or no borrower), the first maxListed
    // by borrower.
    qint64 loans = 0;
    qint64 loansUndated = 0; // taken without a loan date, which the file did not give readably
    qint64 loansSkipped = 0;
    QStringList skippedLoans;

    static constexpr int maxListed = 200;
};

// Turns rows into records, counting what it changed. One per pass.
class RowConverter {
public:
    RowConverter(const ImportTarget& target, const ColumnMapping& mapping);

    // Writes the record of `cells` into `record` (the layout's record size)
    // and counts it. False when the row gives no card (blank, or without the
    // required field): it is counted as such and `record` is not written.
    bool convert(const QStringList& cells, qint64 rowNumber, char* record);
    // The same for an entry of a catalogue, by the target's role fields; its
    // fields with no role go to the notes as the mapping's option says. A
    // skipped entry is counted by its number among the entries.
    bool convert(const CatalogueEntry& entry, char* record);
    const ImportCounts& counts() const { return counts_; }

private:
    // Writes a fitted value into its field at `at` (the length byte), cut at
    // the capacity.
    void putField(char* at, const QString& value, int capacity, int layoutField);
    // A value with no field of its own: into `notes` as "Name: value", or
    // left out with the option off; counted either way.
    void toNotes(QStringList& notes, const QString& name, const QString& value);
    // Writes values_ into `record`, `notes` after what the notes field
    // already holds, and counts the card.
    void writeRecord(char* record, QStringList& notes);
    void skip(qint64 number);

    const ImportTarget& target_;
    const ColumnMapping& mapping_;
    std::vector<int> layoutFieldOf_; // per column: layout field index, or -1
    QStringList headers_; // per column: its header as the notes name it
    std::vector<QString> values_; // per layout field, reused from row to row
    int required_ = -1;
    int notes_ = -1;
    std::array<int, cardRoleCount> roleField_ {}; // per role: layout field index, or -1
    ImportCounts counts_;
};

struct PassProgress {
    // (bytes read, file size); return false to stop the pass (cancelled).
    std::function<bool(qint64 done, qint64 total)> report;
};

struct PlanResult {
    ImportCounts counts;
    SourceFault fault; // kind None when the whole table was read
    bool cancelled = false;
};

// Reads the whole table at `path` and counts what an import would make of it;
// nothing is written.
PlanResult planImport(const QString& path, const ImportTarget& target, const ColumnMapping& mapping,
                      const PassProgress& progress = {});

} // namespace exchange
