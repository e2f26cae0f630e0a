#pragma once
// The walk of a program folder for the files that make up its catalogue (the
// rows of Catalogue.h that a copy takes). Backup stores exactly these and
// restore accepts no other name, so that a copy can never bring a foreign file
// into the folder nor reach outside it.
#include "storage/Catalogue.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace storage {

struct CatalogueFile {
    QString name; // relative to the program folder, '/' between folders
    QString path; // the file that is read: a link is followed to the file it names
    qint64 size = 0;
};

// A file of the catalogue that a copy cannot take, and why.
struct LeftOutFile {
    enum class Reason {
        LinkOutside, // a link whose file lies outside the program folder, or nowhere
        UnreadableName, // a name the file system gives in bytes no text can hold
        CannotOpen, // the file is there but cannot be opened for reading
    };
    QString name; // relative to the program folder, as far as it can be shown
    Reason reason = Reason::LinkOutside;
    bool operator==(const LeftOutFile&) const = default;
};

struct CatalogueListing {
    QList<CatalogueFile> files; // in name order
    QList<LeftOutFile> leftOut; // what a copy of the catalogue cannot take
    qint64 totalSize() const;
};

// The catalogue files now in `folder`. A link counts as the file it names only
// when that file lies inside the folder.
CatalogueListing listCatalogue(const QString& folder);

// Every name in `folder` that isCatalogueName() accepts, links included whatever
// they name: what a restore replaces or removes.
QStringList catalogueNamesIn(const QString& folder);

} // namespace storage
