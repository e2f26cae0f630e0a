#pragma once
// One JPEG photo per card position, in the archive's photo folder under the
// program folder. The folder is created, with its parents, whenever a photo is
// read or written and the folder is missing.
#include <QImage>
#include <QString>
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
// Loads a JPEG or BMP file chosen by the user; nullopt when it is not a picture.
std::optional<QImage> loadPictureFile(const QString& path);

} // namespace storage
