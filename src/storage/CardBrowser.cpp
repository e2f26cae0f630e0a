/*
 * Moves through the cards of an archive file, saves them and scans them. The position label on
 * screen is the only state between calls: parsePosition reads it, decideBrowse and decideSave turn
 * it into an action without touching the file, and browse and save carry that action out. Each
 * call opens the file anew and takes the count from it, so a decision rests on what the file holds
 * then. Positions start at 1.
 */
#include "storage/CardBrowser.h"

#include "storage/RecordFile.h"
#include "storage/TextCodec.h"

#include <algorithm>

namespace storage {

// Has three outcomes: nothing for a blank label, which means an unsaved card, the number for a
// valid position, and -1 for anything else. "12" gives 12; "0", "-3", "1.5" and a number too large
// for qint64 give -1.
std::optional<qint64> parsePosition(const QString& positionLabel)
{
    const QString text = trimmed(positionLabel);
    if (text.isEmpty())
        return std::nullopt;
    // Checked by hand because toLongLong would also accept a sign, as in "+3".
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return (ok && value > 0) ? value : -1;
}

BrowseDecision decideBrowse(BrowseMove move, const QString& positionLabel, qint64 count)
{
    using A = BrowseDecision::Action;
    auto read = [](qint64 p) { return BrowseDecision {A::Read, p, false}; };
    const BrowseDecision nothing {A::Nothing, 0, false};
    const BrowseDecision empty {A::Empty, 0, false};
    const BrowseDecision error {A::Error, 0, false};

    switch (move) {
    case BrowseMove::First:
        return count == 0 ? empty : read(1);
    case BrowseMove::Last:
        return count == 0 ? empty : read(count);
    case BrowseMove::Next: {
        const std::optional<qint64> label = parsePosition(positionLabel);
        if (label && *label < 0)
            return error;
        // A blank label counts as position 0, so Next from an unsaved card reads card 1. With 5
        // cards, label 4 reads card 5, while label 5 or higher does nothing.
        const qint64 q = label.value_or(0);
        // The one case that asks for the position label to be cleared. A bad label has already
        // returned an error, even for an empty archive.
        if (count == 0)
            return BrowseDecision {A::Empty, 0, true};
        return q < count ? read(q + 1) : nothing;
    }
    case BrowseMove::Previous: {
        // Card 1 on screen: nothing to do, whatever the archive holds now.
        if (trimmed(positionLabel) == QLatin1String("1"))
            return nothing;
        if (count == 0)
            return empty;
        const std::optional<qint64> label = parsePosition(positionLabel);
        if (!label)
            return read(1); // an unsaved card on screen
        if (*label < 2)
            return error;
        return read(*label - 1);
    }
    }
    return nothing;
}

SaveDecision decideSave(const QString& positionLabel)
{
    const std::optional<qint64> label = parsePosition(positionLabel);
    if (!label)
        return {SaveDecision::Action::Append, 0};
    if (*label < 1)
        return {SaveDecision::Action::Error, 0};
    return {SaveDecision::Action::Overwrite, *label};
}

// Opens the file, lets decideBrowse choose and reads at most one card. Position and card are
// filled in only after a successful read.
BrowseOutcome browse(const QString& path, const RecordLayout& layout, BrowseMove move, const QString& positionLabel)
{
    using R = BrowseOutcome::Result;
    BrowseOutcome outcome;
    RecordFile file(path, layout.recordSize());
    if (!file.open()) {
        outcome.result = R::AccessError;
        return outcome;
    }
    const BrowseDecision decision = decideBrowse(move, positionLabel, file.count());
    switch (decision.action) {
    case BrowseDecision::Action::Nothing:
        outcome.result = R::Nothing;
        break;
    case BrowseDecision::Action::Empty:
        outcome.result = R::Empty;
        outcome.clearPosition = decision.clearPosition;
        break;
    case BrowseDecision::Action::Error:
        outcome.result = R::AccessError;
        break;
    case BrowseDecision::Action::Read: {
        QByteArray bytes;
        if (file.read(decision.position, bytes)) {
            outcome.result = R::Read;
            outcome.position = decision.position;
            outcome.card = Record::decode(layout, bytes);
        } else {
            outcome.result = R::AccessError; // nothing on screen changes
        }
        break;
    }
    }
    file.close();
    return outcome;
}

// The outcome starts as AccessError and changes only when a write succeeds, so a bad label, a
// position past the end and a failed write all come back as that.
SaveOutcome save(const QString& path, const Record& card, const QString& positionLabel)
{
    using R = SaveOutcome::Result;
    SaveOutcome outcome;
    RecordFile file(path, card.layout().recordSize());
    if (!file.open())
        return outcome; // AccessError
    const SaveDecision decision = decideSave(positionLabel);
    const QByteArray bytes = card.encode();
    switch (decision.action) {
    case SaveDecision::Action::Overwrite:
        // Only a card the file holds is overwritten: writing past the end would
        // leave a run of blank cards before it.
        if (decision.position <= file.count() && file.overwrite(decision.position, bytes)) {
            outcome.result = R::Overwritten;
            outcome.position = decision.position;
        }
        break;
    case SaveDecision::Action::Append:
        if (const qint64 position = file.append(bytes); position > 0) {
            outcome.result = R::Appended;
            outcome.position = position;
        }
        break;
    case SaveDecision::Action::Error:
        break;
    }
    file.close();
    return outcome;
}

// Gives nothing when the file is missing, cannot be opened or does not yield the position; the
// caller cannot tell these apart.
std::optional<Record> readCard(const QString& path, const RecordLayout& layout, qint64 position)
{
    RecordFile file(path, layout.recordSize());
    if (file.openForReading() != RecordFile::ReadOpen::Opened)
        return std::nullopt;
    QByteArray bytes;
    const bool ok = file.read(position, bytes);
    file.close();
    if (!ok)
        return std::nullopt;
    return Record::decode(layout, bytes);
}

bool forEachCard(const QString& path, const RecordLayout& layout,
                 const std::function<bool(qint64 position, const Record& card)>& visit)
{
    const int S = layout.recordSize();
    // Reads about 1 MiB at a time: records of 4000 bytes give runs of 262 cards. A record larger
    // than that still gives runs of one card.
    const qint64 runCards = std::max<qint64>(1, (1 << 20) / S);
    RecordFile file(path, S);
    switch (file.openForReading()) {
    case RecordFile::ReadOpen::Opened:
        break;
    case RecordFile::ReadOpen::Missing:
        return true; // no cards yet
    case RecordFile::ReadOpen::Failed:
        return false;
    }
    // Counted once, so cards added during the walk are not visited.
    const qint64 n = file.count();
    QByteArray run;
    for (qint64 first = 1; first <= n;) {
        const qint64 got = file.readRun(first, std::min(runCards, n - first + 1), run);
        if (got <= 0)
            return false;
        for (qint64 k = 0; k < got; ++k) {
            // fromRawData does not copy: these bytes lie inside run and are valid only until the
            // next readRun refills it.
            const Record card = Record::decode(layout, QByteArray::fromRawData(run.constData() + k * S, S));
            // A visitor that stops early is not a failure, so the result is still true; false
            // means that the file could not be opened or read.
            if (!visit(first + k, card))
                return true;
        }
        // Moves on by what was read, not by what was asked for, so a shorter run skips no card.
        first += got;
    }
    return true;
}

} // namespace storage
