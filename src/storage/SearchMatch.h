#pragma once
// The search by partial keys, shared by the DVD, actor and director searches.
//
// Each search box is bound to one field of the card. A box is filled when its
// text, trimmed, is not empty; k is the number of filled boxes. For every card,
// each filled box's text exactly as typed (not trimmed) is sought, ASCII letters
// folded, as a substring of its field as stored and trimmed. With m the number
// of filled boxes found, the card is listed when m >= k: every filled box must
// occur in its field. A box holding only blanks is no criterion: it is neither
// filled nor ever found.
//
// The keys are matched against the stored bytes of each field: the folding
// touches ASCII letters only, which are the same bytes in the code page, so no
// field is decoded. A key with a character the code page lacks is never found.
#include "storage/ListLines.h"
#include "storage/RecordLayout.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace storage {

struct SearchBoxText {
    QString field; // the card field the box is bound to
    QString typed; // the box's text as typed
};

class SearchMatcher {
public:
    SearchMatcher(const RecordLayout& layout, const QList<SearchBoxText>& boxes);

    int filled() const { return filled_; } // k
    // `record` holds one whole record of the layout.
    bool matches(const char* record) const;
    // Number of boxes whose text is found in the card (m).
    int found(const char* record) const;

private:
    struct Key {
        int offset = 0; // of the field's length byte
        int capacity = 0;
        QByteArray folded; // the key in the code page, ASCII lower case
    };
    std::vector<Key> keys_; // only the keys that can be found at all
    int filled_ = 0;
};

// The search: every card of the archive in file order, the line of each card
// listed, sorted as the result list shows them, each line with the card's
// position. Read only; a missing archive is an empty list. nullopt when the
// archive cannot be opened or read.
std::optional<LineList> searchArchive(const QString& path, const RecordLayout& layout, const SearchMatcher& matcher,
                                      const LinePieces& line);

// Every card of the archive whose `requiredField` is not blank (every card when
// it names no field), its line in file order, each line with the card's
// position. Read only; a missing archive is an empty list. nullopt when the
// archive cannot be opened or read.
std::optional<LineList> listArchive(const QString& path, const RecordLayout& layout, const LinePieces& line,
                                    const QString& requiredField = {});

} // namespace storage
