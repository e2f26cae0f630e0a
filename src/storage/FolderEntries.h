#pragma once
// The entries of one folder as the file system gives them. A name whose bytes
// no text can hold (a Latin-1 name from an old disc, on a system that names
// files in UTF-8) cannot be opened through a text path, and the toolkit's own
// listing passes over it without a word: here it is listed, flagged, with the
// characters it can show, so that nothing in the folder goes unseen.
#include <QList>
#include <QString>

namespace storage {

struct FolderEntry {
    QString name; // the name, or for an unreadable one its bytes read as Windows-1252
    bool readable = true; // the name, as text, leads back to the file
    bool folder = false; // a folder (not through a link)
    bool link = false;
};

// Every entry of `folder` but "." and "..", hidden ones included; empty when
// the folder cannot be read.
QList<FolderEntry> folderEntries(const QString& folder);

} // namespace storage
