/*
 * Lays down and reads back files for tests. The archive overload of writeCards hands its path and
 * layout to the other, which appends freshly encoded records one by one. The checks are Qt Test
 * macros, so a failed one leaves only the helper it stands in.
 */
#include "support/Bytes.h"

#include "storage/Archive.h"
#include "storage/RecordFile.h"
#include "storage/RecordLayout.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTest>

namespace testing {

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

void writeCards(const QString& path, const storage::RecordLayout& layout, int count, const CardFiller& fill)
{
    // Records left from an earlier file would upset the numbering checked below, where the first
    // append must return 1.
    QFile::remove(path);
    storage::RecordFile file(path, layout.recordSize());
    QVERIFY(file.open());
    for (int n = 1; n <= count; ++n) {
        storage::Record card(layout);
        if (fill)
            fill(card, n);
        QCOMPARE(file.append(card.encode()), qint64(n));
    }
}

void writeCards(const storage::Archive& archive, int count, const CardFiller& fill)
{
    writeCards(archive.path, *archive.layout, count, fill);
}

QStringList filesBelow(const QString& folder)
{
    QStringList names;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        names << QDir(folder).relativeFilePath(it.next());
    // The iterator promises no order.
    names.sort();
    return names;
}

} // namespace testing
