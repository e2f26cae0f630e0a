#include "storage/ThumbnailCache.h"

#include "storage/Catalogue.h"
#include "storage/FileSystem.h"
#include "storage/Paths.h"
#include "storage/PrivateFiles.h"
#include "storage/ProgramFolder.h"
#include "storage/WholeFile.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QStandardPaths>

namespace storage {
namespace {

// JPEG: a cover of 150x220 takes under ten kilobytes and decodes in a fifth of
// a millisecond, and writing one costs about a tenth of decoding its photo; a
// bitmap reads faster but takes ten times the room, in a cache that grows with
// the collection and with every size of covers.
const char* const thumbnailFormat = "jpeg";
const int thumbnailQuality = 90;
const QString thumbnailExtension = QStringLiteral(".jpg");

bool fits(QSize size, QSize box) { return size.width() <= box.width() && size.height() <= box.height(); }

// The photo read as the slide show reads it: by its content, and decoded
// straight at the thumbnail's size where the kind allows it (a JPEG does), so
// that a large photo is never decoded whole.
QImage decodeFitted(const QString& path, QSize box)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QSize full = reader.size();
    // A thumbnail is never enlarged; a thin strip keeps a row.
    if (full.isValid() && !fits(full, box))
        reader.setScaledSize(full.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage picture = reader.read();
    if (picture.isNull())
        return {};
    if (!fits(picture.size(), box))
        picture = picture.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // JPEG keeps no transparency: a thumbnail is laid on white once, so that
    // the one made and the one read back look the same.
    if (picture.hasAlphaChannel()) {
        QImage flat(picture.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, picture);
        painter.end();
        picture = flat;
    }
    return picture;
}

// The cache file's name: a hash of everything the thumbnail was made from.
QString cacheFileName(const QFileInfo& photo, QSize box)
{
    const QString folder = programFolder();
    const QString relative = QDir(folder).relativeFilePath(photo.absoluteFilePath());
    // A portable folder keeps its own thumbnails: its place is left out, so
    // that a stick that comes back under another drive or mount point finds them.
    const QString place = programFolderKind() == FolderKind::Portable ? QString() : folder;
    const QChar separator(0); // in no path
    const QString key = place + separator + relative + separator + QString::number(photo.size()) + separator
                        + QString::number(photo.lastModified().toMSecsSinceEpoch()) + separator
                        + QString::number(box.width()) + QLatin1Char('x') + QString::number(box.height());
    return QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex())
           + thumbnailExtension;
}

// A thumbnail read back, or a null image when the file is missing or damaged.
// Nothing is synced when a thumbnail is written, so a power cut may leave one
// cut short or with zeros at its end, which the decoder would still show (grey
// below the cut): only a file that ends as every JPEG ends is whole.
QImage readCached(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {};
    const QByteArray bytes = file.readAll();
    file.close();
    if (!bytes.endsWith("\xFF\xD9"))
        return {};
    return QImage::fromData(bytes, thumbnailFormat);
}

// Writes the thumbnail under a marked temporary name and renames it into
// place, so that a reader never sees half a file. A cache needs no sync: a
// thumbnail lost in a power cut is made again. Any failure removes the
// temporary file and leaves the cache as it was.
void keep(const QString& folder, const QString& name, const QImage& picture)
{
    if (!QFileInfo(folder).isDir() && !makePrivateFolder(folder))
        return;
    QFile file;
    if (!openTemporaryFile(file, folder, newFilePermissions()))
        return;
    QImageWriter writer(&file, thumbnailFormat);
    writer.setQuality(thumbnailQuality);
    bool written = writer.write(picture) && file.flush();
    file.close();
    written = written && file.error() == QFileDevice::NoError;
    if (!written || replaceByRename(file.fileName(), folder + name) != Replaced::Done)
        QFile::remove(file.fileName());
}

} // namespace

QString thumbnailFolder()
{
    if (programFolderKind() == FolderKind::Portable)
        return programPath(thumbnailFolderName) + QLatin1Char('/');
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (cache.isEmpty())
        return {};
    return withSeparator(cache) + QStringLiteral("copertine/");
}

ThumbnailCache::ThumbnailCache(QSize box) : box_(box) {}

QImage ThumbnailCache::thumbnail(const QString& photoPath)
{
    const QFileInfo photo(photoPath);
    if (box_.isEmpty() || !photo.isFile())
        return {};
    const QString folder = thumbnailFolder();
    const QString name = folder.isEmpty() ? QString() : cacheFileName(photo, box_);
    if (!name.isEmpty()) {
        QImage cached = readCached(folder + name);
        if (!cached.isNull()) {
            ++fromCache_;
            return cached;
        }
    }
    QImage made = decodeFitted(photoPath, box_);
    if (made.isNull())
        return {};
    ++made_;
    if (!name.isEmpty())
        keep(folder, name, made);
    return made;
}

} // namespace storage
