#pragma once
// The file operations whose form differs between Linux and Windows, one
// function each, so that no caller needs to know which system it runs on: the
// two renames (one that never replaces a name, one that replaces a file in one
// step) and the syncs that make a rename last through a power cut.
#include <QFileDevice>
#include <QString>

namespace storage {

enum class Renamed {
    Done, // the file now has the new name
    Taken, // something already has that name: nothing changed
    Failed, // the rename was refused for another reason: nothing changed
};

// Gives the file `from` the name `to` unless something already has that name
// (a file, a folder, a link, even one that leads nowhere), whatever another
// program did since the folder was read: that is never replaced.
Renamed renameWithoutReplacing(const QString& from, const QString& to);

enum class Replaced {
    Done, // `to` is now the file that was `from`
    OtherDisc, // `to` lies on another disc, where no rename reaches: nothing changed
    Failed, // refused for another reason: nothing changed
};

// Puts the file `from` in the place of `to` in one step: `to` is at every
// moment either the old file or the new one. A link at `to` is itself
// replaced; what it names is not touched.
Replaced replaceByRename(const QString& from, const QString& to);

// Flushes an open file and asks the disc to keep every byte of it: what is
// renamed into place after this is whole after a power cut.
bool syncToDisc(QFileDevice& file);

// Asks the disc to keep a folder's names as they are now: a file renamed into
// it stays renamed after a power cut.
bool syncFolder(const QString& folder);

// Asks the disc to start on what has been written to an open file so far,
// without waiting for it, so that the sync that follows waits only for the
// rest. Only a start: whatever fails is the sync's to report.
void startWritingOut(QFileDevice& file);

} // namespace storage
