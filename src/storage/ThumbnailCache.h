#pragma once
// The small pictures of the covers view, kept between runs so that a screenful
// of covers does not decode a screenful of photos each time it is shown. A
// thumbnail is found again by what it was made from: the catalogue, the
// photo's name in it, the photo's size and time, and the size it was made for;
// a photo that changed is simply made again. The cache is only ever a copy:
// whatever is wrong with it (missing, cut short by a power cut, a disc that
// takes nothing) costs a decode of the photo, never a wrong or missing cover.
#include <QImage>
#include <QSize>
#include <QString>

namespace storage {

// The folder that keeps the thumbnails for the program folder now set, with a
// trailing separator: a portable folder keeps them in its own hidden folder
// (thumbnailFolderName), so that nothing is written on the host; a data folder
// (installed, or chosen on the command line) in the user's cache folder, under
// "copertine/". Empty when the system names no cache folder.
QString thumbnailFolder();

class ThumbnailCache {
public:
    // `box`: the largest size of a thumbnail in device pixels; a photo is
    // scaled to fit it with its proportions kept, and never enlarged.
    explicit ThumbnailCache(QSize box);

    // The thumbnail of the photo at `photoPath` (a photo file under the program
    // folder): from the cache when one made from this very photo is there,
    // otherwise decoded straight at its size and kept. A null image when the
    // photo is missing or cannot be decoded, and then nothing is written. A
    // failure to keep a thumbnail is silent: it is still returned.
    QImage thumbnail(const QString& photoPath);

    qint64 made() const { return made_; } // thumbnails decoded from their photo by this object
    qint64 fromCache() const { return fromCache_; } // thumbnails read back from the cache

private:
    QSize box_;
    qint64 made_ = 0;
    qint64 fromCache_ = 0;
};

} // namespace storage
