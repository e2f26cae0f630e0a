#include "storage/PhotoStore.h"

#include "storage/ArchiveKinds.h"
#include "storage/PrivateFiles.h"
#include "storage/ProgramFolder.h"
#include "storage/WholeFile.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>

namespace storage {
namespace {

const int jpegQuality = 90;

// The photo folder is made, with its parents, whenever a photo is read or written.
void ensureFolderOf(const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo(folder).isDir())
        makePrivateFolder(folder);
}

// JPEG has no transparency: transparent parts are laid on white rather than
// left to whatever colour the encoder would give them.
QImage opaque(const QImage& picture)
{
    if (!picture.hasAlphaChannel())
        return picture;
    QImage flat(picture.size(), QImage::Format_RGB32);
    flat.setDevicePixelRatio(picture.devicePixelRatio());
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, picture);
    painter.end();
    return flat;
}

// The image reader's allocation limit is one value for the whole process: it is
// set before the first picture is read here, so that every read is held to it.
void holdReadsToTheMemoryLimit()
{
    static const bool set = [] {
        QImageReader::setAllocationLimit(pictureMemoryMiB);
        return true;
    }();
    Q_UNUSED(set)
}

// The bytes a picture of `size` takes decoded whole, as the reader counts them,
// at no fewer than four bytes a pixel: scaling may turn a picture of fewer
// bytes a pixel into one of four.
qint64 decodedBytes(const QSize& size, QImage::Format format)
{
    const qint64 depth = std::max<qint64>(32, QImage::toPixelFormat(format).bitsPerPixel());
    const qint64 bytesPerLine = (qint64(size.width()) * depth + 31) / 32 * 4;
    return bytesPerLine * size.height();
}

std::optional<QImage> readByContent(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    holdReadsToTheMemoryLimit();
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    QImage picture = reader.read();
    if (picture.isNull())
        return std::nullopt;
    return picture;
}

bool saveWhole(const QString& path, const QImage& picture, const char* format, int quality, WholeFile::Links links)
{
    if (picture.isNull())
        return false;
    // A short temporary name and a rename: the photo's own name may use nearly
    // all the length a file name may have.
    WholeFile file(path, links);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(&file, format);
    writer.setQuality(quality);
    if (!writer.write(picture)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace

PhotoNaming PhotoNaming::dvdCollection(const QString& collectionName)
{
    return archiveIdentity(ArchiveKind::Dvd).photoNaming(collectionName);
}

int longestDvdPhotoNameBytes(const QString& collectionName)
{
    const PhotoNaming naming = PhotoNaming::dvdCollection(collectionName);
    return int(naming.fileName(9'999'999'999LL).toUtf8().size());
}

PhotoNaming PhotoNaming::actors() { return archiveIdentity(ArchiveKind::Actors).photoNaming(); }

PhotoNaming PhotoNaming::directors() { return archiveIdentity(ArchiveKind::Directors).photoNaming(); }

QString PhotoNaming::folderPath() const { return programPath(folder) + QLatin1Char('/'); }

QString PhotoNaming::fileName(qint64 position) const
{
    return prefix + QString::number(position) + QStringLiteral(".jpg");
}

QString PhotoNaming::path(qint64 position) const { return folderPath() + fileName(position); }

QStringList photoFilesOf(const PhotoNaming& naming)
{
    QStringList paths;
    const QString folder = naming.folderPath();
    const QDir dir(folder);
    const QString suffix = QStringLiteral(".jpg");
    for (const QString& name : dir.entryList(QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (!name.startsWith(naming.prefix) || !name.endsWith(suffix)
            || name.size() <= naming.prefix.size() + suffix.size())
            continue;
        const QStringView digits =
            QStringView(name).mid(naming.prefix.size(), name.size() - naming.prefix.size() - suffix.size());
        if (std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            paths.append(folder + name);
    }
    return paths;
}

std::optional<QImage> readPhoto(const QString& path)
{
    ensureFolderOf(path);
    return readByContent(path);
}

StoredPhoto readStoredPhoto(const QString& path)
{
    ensureFolderOf(path);
    StoredPhoto stored;
    // A dangling link or a special file counts as present too: nothing may be
    // written through it in the user's back.
    const QFileInfo info(path);
    stored.present = info.exists() || info.isSymLink();
    if (const std::optional<QImage> picture = readByContent(path))
        stored.picture = *picture;
    return stored;
}

bool writePhoto(const QString& path, const QImage& picture)
{
    ensureFolderOf(path);
    if (picture.isNull())
        return false;
    // The card's own photo: a link at its name is replaced, never written through.
    return saveWhole(path, opaque(picture), "JPEG", jpegQuality, WholeFile::Links::Replace);
}

QString withJpegExtension(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.compare(QLatin1String("jpg"), Qt::CaseInsensitive) == 0
        || suffix.compare(QLatin1String("jpeg"), Qt::CaseInsensitive) == 0)
        return path;
    return path + QStringLiteral(".jpg");
}

bool writeJpegFile(const QString& path, const QImage& picture)
{
    // A file the user chose: a link there is the user's own, and followed.
    return saveWhole(path, opaque(picture), "JPEG", jpegQuality, WholeFile::Links::Follow);
}

namespace {

// Reads a picture as the card editor takes it, from a reader over a file or
// over bytes in memory.
PictureFile loadPicture(QImageReader& reader)
{
    PictureFile loaded;
    holdReadsToTheMemoryLimit();
    reader.setDecideFormatFromContent(true);
    // The header tells the size before anything is decoded.
    const QSize full = reader.size();
    if (full.isValid()) {
        const bool tooLarge = reader.format() == "jpeg"
                                  ? qint64(full.width()) * full.height() > maxJpegPixels
                                  : decodedBytes(full, reader.imageFormat()) > qint64(pictureMemoryMiB) * 1024 * 1024;
        if (tooLarge) {
            loaded.result = PictureFile::Result::TooLarge;
            return loaded;
        }
        if (full.width() > maxPhotoSide || full.height() > maxPhotoSide)
            reader.setScaledSize(full.scaled(maxPhotoSide, maxPhotoSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    }
    QImage picture = reader.read();
    if (picture.isNull())
        return loaded;
    // A kind that cannot tell its size before decoding is scaled once read.
    if (picture.width() > maxPhotoSide || picture.height() > maxPhotoSide)
        picture = picture.scaled(maxPhotoSide, maxPhotoSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    loaded.result = PictureFile::Result::Loaded;
    loaded.picture = std::move(picture);
    return loaded;
}

bool looksLoadable(QImageReader& reader)
{
    holdReadsToTheMemoryLimit();
    reader.setDecideFormatFromContent(true);
    return reader.canRead();
}

} // namespace

namespace {

// A picture file, or bytes held in memory, under a reader: what `use` makes
// of it, or `none` when it cannot be opened.
template <typename Use, typename Result> Result withReader(const QString& path, Use use, Result none)
{
    if (!QFileInfo(path).isFile())
        return none;
    QImageReader reader(path);
    return use(reader);
}

template <typename Use, typename Result> Result withReader(const QByteArray& bytes, Use use, Result none)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return none;
    QImageReader reader(&buffer);
    return use(reader);
}

} // namespace

PictureFile loadPictureFile(const QString& path) { return withReader(path, loadPicture, PictureFile()); }

PictureFile loadPictureData(const QByteArray& bytes) { return withReader(bytes, loadPicture, PictureFile()); }

bool pictureFileLooksLoadable(const QString& path) { return withReader(path, looksLoadable, false); }

bool pictureDataLooksLoadable(const QByteArray& bytes) { return withReader(bytes, looksLoadable, false); }

bool writePhotoInto(QIODevice& device, const QImage& picture)
{
    if (picture.isNull())
        return false;
    QImageWriter writer(&device, "JPEG");
    writer.setQuality(jpegQuality);
    return writer.write(opaque(picture));
}

} // namespace storage
