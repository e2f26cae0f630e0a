#pragma once
// The browse and save protocol shared by every card editor. The decisions are
// small pure functions; browse() and save() run one whole action on the archive
// file (open, at most one record read or written, close). Nothing here shows a
// message: the outcome tells the window which one to show.
#include "storage/RecordLayout.h"

#include <QString>
#include <functional>
#include <optional>

namespace storage {

enum class BrowseMove { First, Previous, Next, Last };

struct BrowseDecision {
    enum class Action { Read, Nothing, Empty, Error } action = Action::Nothing;
    qint64 position = 0; // card to read when action == Read
    bool clearPosition = false; // Next on an empty archive also empties the label
};

// positionLabel: the text of lblPosizione; count: cards in the archive.
BrowseDecision decideBrowse(BrowseMove move, const QString& positionLabel, qint64 count);

struct SaveDecision {
    enum class Action { Overwrite, Append, Error } action = Action::Append;
    qint64 position = 0; // card to overwrite
};
SaveDecision decideSave(const QString& positionLabel);

// Parses a position label: nullopt for an empty label, -1 for a label that does not
// hold a positive number, else the number.
std::optional<qint64> parsePosition(const QString& positionLabel);

struct BrowseOutcome {
    enum class Result { Read, Nothing, Empty, AccessError } result = Result::Nothing;
    qint64 position = 0; // when Read
    std::optional<Record> card; // when Read
    bool clearPosition = false;
};
BrowseOutcome browse(const QString& path, const RecordLayout& layout, BrowseMove move, const QString& positionLabel);

struct SaveOutcome {
    enum class Result { Overwritten, Appended, AccessError } result = Result::AccessError;
    qint64 position = 0;
};
SaveOutcome save(const QString& path, const Record& card, const QString& positionLabel);

// Reads one card (search windows, slide show...), opening the archive for
// reading only: nullopt on any failure.
std::optional<Record> readCard(const QString& path, const RecordLayout& layout, qint64 position);

// Reads every card in file order (exports, searches, lists), calling visit(position,
// card) until it returns false. The file is opened for reading only, read in
// large runs, and closed before returning; a missing file has no cards. False
// when the archive cannot be opened or a read fails.
bool forEachCard(const QString& path, const RecordLayout& layout,
                 const std::function<bool(qint64 position, const Record& card)>& visit);

} // namespace storage
