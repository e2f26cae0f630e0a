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

    static PhotoNaming dvdCollection(const QString& collectionName);
    static PhotoNaming actors();
    static PhotoNaming directors();

    QString folderPath() const;               // program folder + folder + "/"
    QString fileName(qint64 position) const;  // prefix + position + ".jpg"
    QString path(qint64 position) const;      // folderPath() + fileName(position)
};

// nullopt when the file is missing or cannot be decoded as a picture.
std::optional<QImage> readPhoto(const QString& path);
// JPEG at the picture's own pixel size, replacing the file whole. False on failure.
bool writePhoto(const QString& path, const QImage& picture);
// Writes in the format named by the file's extension (JPEG for .jpg), whole.
bool writePictureFile(const QString& path, const QImage& picture);
// Loads a JPEG or BMP file chosen by the user; nullopt when it is not a picture.
std::optional<QImage> loadPictureFile(const QString& path);

} // namespace storage
