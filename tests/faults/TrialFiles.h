#pragma once
// The small makers the tests of this folder lay their program folders with.
#include "storage/CardLayouts.h"

#include <QColor>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QSize>
#include <QString>

namespace trials {

// `from` copied into `to`, hidden files and subfolders included.
inline bool copyTree(const QString& from, const QString& to)
{
    bool ok = QDir().mkpath(to);
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(path));
        ok = (it.fileInfo().isDir() ? QDir().mkpath(target) : QFile::copy(path, target)) && ok;
    }
    return ok;
}

inline storage::Record dvdCard(const QString& title, const QString& director = QStringLiteral("John Ford"))
{
    storage::Record card(storage::dvdCardLayout());
    card.setValue(QStringLiteral("txtTitolo"), title);
    card.setValue(QStringLiteral("txtRegista"), director);
    card.setValue(QStringLiteral("txtAnno"), QStringLiteral("1939"));
    return card;
}

inline QImage solid(QColor colour, QSize size = QSize(200, 300))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace trials
