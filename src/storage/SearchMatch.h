#pragma once
// The search by partial keys, shared by the DVD, actor and director searches.
//
// Each search box is bound to one field of the card. A box is filled when its
// text, trimmed, is not empty; k is the number of filled boxes. For every card,
// each box's text exactly as typed (not trimmed) is sought, ASCII letters folded,
// as a substring of its field as stored and trimmed; an empty text is never
// found. With m the number of boxes found, the card is listed when m >= k. A box
// holding only blanks is not filled, yet it is found in a field that holds that
// run of blanks.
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

#include <functional>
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
        int offset = 0;   // of the field's length byte
        int capacity = 0;
        QByteArray folded; // the key in the code page, ASCII lower case
    };
    std::vector<Key> keys_; // only the keys that can be found at all
    int filled_ = 0;
};

// The search: every card of the archive in file order, the line of each card
// listed, sorted as the result list shows them. nullopt when the archive cannot
// be opened or read (the file is created empty when it is missing).
std::optional<LineList> searchArchive(const QString& path, const RecordLayout& layout,
                                      const SearchMatcher& matcher, const LinePieces& line);

// The chosen line: every card whose line, trimmed, equals `chosen`, trimmed, is
// visited in file order. False when the archive cannot be opened or a read fails;
// the cards visited before the failure stay visited.
bool forEachCardWithLine(const QString& path, const RecordLayout& layout, const LinePieces& line,
                         const QString& chosen,
                         const std::function<void(qint64 position, const Record& card)>& visit);

} // namespace storage
