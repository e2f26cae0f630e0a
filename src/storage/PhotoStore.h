#pragma once
// One JPEG photo per card position, in the archive's photo folder under the
// program folder. The folder is created, with its parents, whenever a photo is
// read or written and the folder is missing.
#include <QByteArray>
#include <QIODevice>
#include <QImage>
#include <QString>
#include <QStringList>
#include <optional>

namespace storage {

struct PhotoNaming {
    QString folder; // "Collezione_DVD" or "Anagrafica"
    QString prefix; // collection name + "_Foto_", "Scheda_Attore_", "Scheda_Regista_"

    // The name is taken exactly as the collection file carries it: " Western"
    // and "Western" are two files, so they must never share photos.
    static PhotoNaming dvdCollection(const QString& collectionName);
    static PhotoNaming actors();
    static PhotoNaming directors();

    QString folderPath() const; // program folder + folder + "/"
    QString fileName(qint64 position) const; // prefix + position + ".jpg"
    QString path(qint64 position) const; // folderPath() + fileName(position)
};

// The longest photo file name of a collection: name + "_Foto_" + a ten-digit
// position + ".jpg", in the UTF-8 bytes the file system counts.
int longestDvdPhotoNameBytes(const QString& collectionName);
// What file systems allow for one file name, in bytes.
inline constexpr int maxFileNameBytes = 255;

// Every photo file of `naming` in its folder (prefix, a position, ".jpg"), as
// full paths, links included: what a new archive of that name must not take
// up from one that was there before.
QStringList photoFilesOf(const PhotoNaming& naming);

// nullopt when the file is missing or cannot be decoded as a picture.
std::optional<QImage> readPhoto(const QString& path);

// A stored photo as the card editor needs it: the picture, or why there is none.
// A file that exists but cannot be decoded (too large for the decoder, another
// format under the name, locked for a moment) is still the user's photo: the
// editor shows the placeholder and must not write over it.
struct StoredPhoto {
    QImage picture; // null when nothing could be decoded
    bool present = false; // a file lies at the path, decodable or not
    bool undecodable() const { return present && picture.isNull(); }
};
StoredPhoto readStoredPhoto(const QString& path);

// JPEG at the picture's own pixel size, replacing the file whole. False on failure.
bool writePhoto(const QString& path, const QImage& picture);
// The path a photo saved to disk really gets: the name chosen, with ".jpg" added
// unless it already ends in ".jpg" or ".jpeg" ("J.Lo" -> "J.Lo.jpg").
QString withJpegExtension(const QString& path);
// Writes a JPEG, whole, to exactly that path. False on failure (the old file stays).
bool writeJpegFile(const QString& path, const QImage& picture);
// The longest side of a picture loaded from a file: a larger one is scaled down
// to it as it is read, so that a card never holds (nor stores) a larger photo.
// It fills a 4K screen in the zoom window and the slide show.
inline constexpr int maxPhotoSide = 4096;
// A JPEG is scaled while it is decoded, so memory follows the size it is read
// at: one of up to this many pixels loads.
inline constexpr qint64 maxJpegPixels = 200'000'000;
// Any other kind is decoded whole before it is scaled: it loads while the whole
// picture, at four bytes a pixel (as scaling may make it), fits this many MiB.
// The image reader's own allocation limit is set to the same value, for every
// picture read here.
inline constexpr int pictureMemoryMiB = 256;

// A picture file chosen by the user, as the card editor takes it.
struct PictureFile {
    enum class Result { Loaded, TooLarge, Unreadable };
    Result result = Result::Unreadable;
    QImage picture; // set when Loaded, at most maxPhotoSide on its longest side
};
// Loads a JPEG or BMP file (any picture the reader knows, by its content).
// TooLarge: a picture is there, but more than the limits above allow.
PictureFile loadPictureFile(const QString& path);
// The same for a picture's bytes held in memory (a picture inside another
// program's catalogue).
PictureFile loadPictureData(const QByteArray& bytes);
// Whether a picture file, or bytes, look like a picture the reader knows, by
// their start alone: nothing is decoded.
bool pictureFileLooksLoadable(const QString& path);
bool pictureDataLooksLoadable(const QByteArray& bytes);
// Writes a photo as writePhoto stores it (JPEG, same quality, transparency
// on white) into an open device. False on failure.
bool writePhotoInto(QIODevice& device, const QImage& picture);

} // namespace storage
