#pragma once
// Files as bytes, for tests that check what lies on disk: the whole content of
// a file, a file laid down from bytes, and an archive of cards.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace storage {
class Record;
class RecordLayout;
struct Archive;
} // namespace storage

namespace testing {

// The whole content of the file; empty when it cannot be read.
QByteArray fileBytes(const QString& path);

// Replaces the file with `bytes` (fails the test when it cannot).
void writeBytes(const QString& path, const QByteArray& bytes);

// Every file below `folder`, hidden ones and links too, relative to it and sorted.
QStringList filesBelow(const QString& folder);

// Fills card n (1-based) of an archive being laid down.
using CardFiller = std::function<void(storage::Record& card, int n)>;

// Lays down an archive of `count` cards, replacing any file at `path`; each
// card is empty but for what `fill` writes into it. Fails the test when a
// card cannot be written.
void writeCards(const QString& path, const storage::RecordLayout& layout, int count, const CardFiller& fill = {});
void writeCards(const storage::Archive& archive, int count, const CardFiller& fill = {});

} // namespace testing
