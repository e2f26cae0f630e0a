#pragma once
// The files an import makes, written under temporary names beside their
// targets, under the program's marker (WholeFile.h), so that a kill leaves
// nothing that the next start does not sweep away; each is synced, and only
// then do they take their names, by renames that never replace, the archive's
// own last: a failed, killed or cancelled import leaves no archive at all.
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

namespace exchange {

// The records of a new archive, buffered and written out a megabyte at a time.
class NewArchiveFile {
public:
    explicit NewArchiveFile(qint64 recordSize);
    ~NewArchiveFile(); // the temporary file goes unless finish() kept it
    NewArchiveFile(const NewArchiveFile&) = delete;
    NewArchiveFile& operator=(const NewArchiveFile&) = delete;

    // Creates the temporary file in `folder` (with its trailing separator).
    bool open(const QString& folder);
    // Where the next record is to be written; add() keeps it, or it is left
    // to be written over by the next.
    char* next() { return buffer_.data() + used_; }
    bool add();
    // Writes out what is left, syncs and closes. False on any failure.
    bool finish();
    void discard();
    QString path() const { return file_.fileName(); }
    QString error() const { return file_.errorString(); }

private:
    bool writeOut();

    QFile file_;
    qint64 recordSize_;
    QByteArray buffer_;
    qint64 used_ = 0;
    qint64 unsent_ = 0;
    bool kept_ = false;
};

struct Placement {
    QString from; // a temporary file
    QString to; // its name
};

enum class Placed { Done, Taken, Failed };

// Removes `leftovers` (what an earlier archive of that name left), then gives
// each temporary file its name in order, never replacing, through a journal
// that the next start carries through should this be cut short
// (storage/PlacementJournal.h); the archive is the last placement. `error`
// holds the system's words on Failed.
Placed placeFiles(const QStringList& leftovers, const QList<Placement>& placements, QString& error);

bool existsOrLinks(const QString& path);

} // namespace exchange
