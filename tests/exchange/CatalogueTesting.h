#pragma once
// What the tests of the import's readers share: a folder to lay their files
// down in, a zip made with the program's own libzip, a catalogue read to its
// end, an entry written as lines of text so that a difference shows where it
// lies, the checks of a catalogue damaged after its first entries, the line
// a text stands on, and entities that expand a billionfold.
#include "exchange/CatalogueSource.h"
#include "storage/Paths.h"
#include "storage/ZipLibrary.h"
#include "support/Bytes.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

#include <iterator>

namespace testing {

// A member of a zip: its name and its bytes.
struct Member {
    QString name;
    QByteArray bytes;
};

// A zip of `members`, each compressed by `method`, made with the program's
// own libzip; false when it cannot be made.
inline bool writeZip(const QString& path, const QList<Member>& members, zip_int32_t method = ZIP_CM_DEFLATE)
{
    const storage::ZipFunctions& z = storage::zip();
    int code = 0;
    zip_t* za = z.zip_open(storage::libraryPath(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za)
        return false;
    for (const Member& m : members) {
        zip_source_t* s = z.zip_source_buffer(za, m.bytes.constData(), zip_uint64_t(m.bytes.size()), 0);
        const zip_int64_t at = s ? z.zip_file_add(za, m.name.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8) : -1;
        if (at < 0 || z.zip_set_file_compression(za, zip_uint64_t(at), method, 0) != 0) {
            if (s && at < 0)
                z.zip_source_free(s);
            z.zip_discard(za);
            return false;
        }
    }
    return z.zip_close(za) == 0;
}

// A temporary folder for a test's files.
class Scratch : public QTemporaryDir {
public:
    using QTemporaryDir::QTemporaryDir;

    // The file `name` in the folder, laid down from `bytes` (the test fails
    // when it cannot be), and its path.
    QString lay(const QString& name, const QByteArray& bytes) const
    {
        writeBytes(filePath(name), bytes);
        return filePath(name);
    }
    // The zip `name` in the folder, of `members`; its path, or empty when it
    // cannot be made.
    QString layZip(const QString& name, const QList<Member>& members, zip_int32_t method = ZIP_CM_DEFLATE) const
    {
        return writeZip(filePath(name), members, method) ? filePath(name) : QString();
    }
};

// What a reader gave for a whole catalogue.
struct CatalogueRead {
    bool opened = false;
    exchange::CatalogueKind kind = exchange::CatalogueKind::Tellico;
    QList<exchange::CatalogueEntry> entries;
    QList<exchange::CatalogueLoan> loans;
    QHash<QString, QByteArray> arrived; // what the picture sink was handed
    int arrivals = 0;
    exchange::SourceFault fault; // at the opening, or the one that ended the entries
    qint64 position = 0;
    qint64 size = 0;
    bool positionsInOrder = true; // never back, never past the size
};

// Reads the catalogue that a reader's opening gave, to its end.
inline CatalogueRead readCatalogue(exchange::OpenedCatalogue opened)
{
    CatalogueRead read;
    read.kind = opened.kind;
    if (!opened.source) {
        read.fault = opened.fault;
        return read;
    }
    read.opened = true;
    exchange::CatalogueSource& source = *opened.source;
    source.setPictureSink([&read](const QString& id, const QByteArray& bytes) {
        read.arrived.insert(id, bytes);
        ++read.arrivals;
    });
    exchange::CatalogueEntry entry;
    qint64 last = 0;
    while (source.next(entry)) {
        read.entries << entry;
        read.positionsInOrder =
            read.positionsInOrder && source.position() >= last && source.position() <= source.size();
        last = source.position();
    }
    read.fault = source.fault();
    read.loans = source.loans();
    read.position = source.position();
    read.size = source.size();
    return read;
}

// An entry as lines of text, so that a difference shows as the line that
// differs: its roles' values, its cast, its notes, its picture.
inline QStringList entryLines(const exchange::CatalogueEntry& e)
{
    static const char* const roleNames[] = {"Title",          "OriginalTitle", "Directors", "Countries", "Year",
                                            "LeadActor",      "Cast",          "Genres",    "Studios",   "Languages",
                                            "OtherLanguages", "Series",        "Subtitles", "Location",  "Label",
                                            "Awards",         "RunningTime",   "Price",     "Rating",    "Comments"};
    static_assert(std::size(roleNames) == exchange::cardRoleCount);
    QStringList out;
    for (int r = 0; r < exchange::cardRoleCount; ++r) {
        if (!e.values[size_t(r)].isEmpty())
            out << QString::fromLatin1(roleNames[r]) + QStringLiteral(": ")
                       + e.values[size_t(r)].join(QStringLiteral(" | "));
    }
    for (const exchange::CastMember& m : e.cast)
        out << QStringLiteral("cast: ") + m.actor + QStringLiteral(" / ") + m.role;
    for (const exchange::NamedValue& n : e.others)
        out << QStringLiteral("note ") + n.name + QStringLiteral(": ") + n.value;
    // By CataloguePicture::Kind, from Member.
    static const char* const pictureKinds[] = {"member", "file", "data", "later"};
    static_assert(std::size(pictureKinds) == size_t(exchange::CataloguePicture::Kind::Later));
    if (e.picture.kind != exchange::CataloguePicture::Kind::None)
        out << QStringLiteral("picture ") + QString::fromLatin1(pictureKinds[int(e.picture.kind) - 1])
                   + QLatin1Char(' ') + e.picture.name;
    return out;
}

// The same, its key first.
inline QStringList keyedEntryLines(const exchange::CatalogueEntry& e)
{
    return QStringList {QStringLiteral("key ") + e.key} + entryLines(e);
}

// Checks a catalogue read to its end that was damaged after its first
// entries: it opened, gave `entries` entries, then stopped with `kind` (an XML
// fault in the parser's words) at `line`, its position never going back on
// the way. A check that fails ends only this function: call it last.
inline void verifyDamaged(const CatalogueRead& read, int entries, exchange::SourceFault::Kind kind, qint64 line)
{
    QVERIFY(read.opened);
    QCOMPARE(read.entries.size(), entries);
    QCOMPARE(read.fault.kind, kind);
    QCOMPARE(read.fault.line, line);
    if (kind == exchange::SourceFault::Kind::XmlError)
        QVERIFY(!read.fault.detail.isEmpty());
    QVERIFY(read.positionsInOrder);
}

// The line of the text's nth occurrence of `what`, from 1; -1 when there is
// no such occurrence.
inline qint64 lineOf(const QByteArray& text, const QByteArray& what, int nth = 1)
{
    qsizetype at = -1;
    for (int i = 0; i < nth; ++i) {
        at = text.indexOf(what, at + 1);
        if (at < 0)
            return -1;
    }
    return text.left(at).count('\n') + 1;
}

// A document type for the root `root` whose entity l9 expands a billionfold,
// each entity ten of the one before it: a reader that bounds the expansion
// fails where &l9; is used.
inline QByteArray entitiesWithinEntities(const QByteArray& root)
{
    QByteArray declarations = "<!DOCTYPE " + root + " [<!ENTITY l0 \"lol\">";
    for (int i = 1; i < 10; ++i)
        declarations += "<!ENTITY l" + QByteArray::number(i) + " \""
                        + ("&l" + QByteArray::number(i - 1) + ";").repeated(10) + "\">";
    return declarations + "]>";
}

} // namespace testing
