#pragma once
// The rules of DVD collection files. A collection is nothing but its file: the
// program folder followed by the collection's name and ".dvd". Every "*.dvd"
// file directly in the program folder is a collection. No widgets here.
#include <QString>
#include <QStringList>

namespace dvd {

inline constexpr int maxCollectionNameLength = 250;

// The thirteen characters a collection name may never hold: " * / : < > ? \ ° Ç Ñ ç ñ.
bool isRefusedNameChar(QChar c);
// The name box's filter: drops the refused characters and the control codes
// (which no key can type but a paste can carry).
QString withoutRefusedChars(const QString& text);

// A trimmed name is usable when it is not empty, holds none of the characters
// above and so always names one file directly inside the program folder.
bool isUsableCollectionName(const QString& name);
// A name fits when its longest photo file name (name + "_Foto_" + a ten-digit
// position + ".jpg") stays within the file system's 255 bytes, so that every
// card of the collection can store its poster.
bool collectionNameFits(const QString& name);

// Program folder + name + ".dvd".
QString collectionPath(const QString& name);
// The collection name shown by the card editor: the listed file name without ".dvd".
QString collectionNameFromFileName(const QString& fileName);

// File names (with ".dvd", without folder) of the collections, sorted with
// ASCII letters folded like every sorted list of the program. Only regular
// files (or links to one) are collections: a dangling link or a special file is
// not listed, so opening a listed collection never creates a file elsewhere.
// A folder that cannot be read gives what could be read, possibly nothing.
QStringList listCollectionFiles();
// The collection files whose names the file system gives in bytes that no
// text can hold (a Latin-1 name from an old disc), shown with the characters
// they can show: they are listed so that none goes unseen, but no path leads
// to them until the file is renamed.
QStringList listUnreadableCollectionFiles();
// True when path is a regular file (or a link to one): a collection that can be opened.
bool isCollectionFile(const QString& path);

// True when a file (or a link, even a broken one) already lies at path.
bool collectionExists(const QString& path);

struct CreateResult {
    bool ok = false;
    QString error; // the system's description of the failure
};
// Creates an empty collection file. An existing file is never opened or cut
// short: the creation then fails. A loans file left by an earlier collection of
// that name is removed first.
CreateResult createEmptyCollection(const QString& path);

// Deletes the collection's loans file, then the collection file (its photos
// stay); true when both are gone, otherwise error holds the system's
// description of the failure.
bool deleteCollection(const QString& path, QString* error = nullptr);

} // namespace dvd
