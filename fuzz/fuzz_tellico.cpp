// Arbitrary bytes as a Tellico file to import: as the whole file (Tellico's
// XML on its own, or a .tc zip), and as the tellico.xml of a .tc made around
// them with a picture member. The reader refuses what it cannot read with its
// fault, never crashes, gives no value longer than a catalogue's and no
// picture larger than one, and reads only members under images/.
#include "FuzzFile.h"
#include "exchange/TellicoReader.h"

#include <zip.h>

#include <cstdint>

using exchange::CataloguePicture;
using exchange::SourceFault;
using fuzzing::check;

namespace {

constexpr qsizetype maxValue = 1 << 20;
constexpr qsizetype maxPicture = qsizetype(64) << 20;

// A .tc of `xml` and one picture, made with the zip library linked in
// directly (the program loads the same library by its name).
bool writeTc(const QString& path, const QByteArray& xml)
{
    static const QByteArray picture = "\x89PNG\r\n\x1a\n not really a picture";
    const struct {
        const char* name;
        const QByteArray& bytes;
    } members[] = {{"tellico.xml", xml}, {"images/a.png", picture}, {"other.bin", picture}};
    int error = 0;
    zip_t* za = ::zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!za)
        return false;
    for (const auto& m : members) {
        zip_source_t* source = ::zip_source_buffer(za, m.bytes.constData(), zip_uint64_t(m.bytes.size()), 0);
        if (!source || ::zip_file_add(za, m.name, source, ZIP_FL_ENC_UTF_8) < 0) {
            if (source)
                ::zip_source_free(source);
            ::zip_discard(za);
            return false;
        }
    }
    return ::zip_close(za) == 0;
}

void readWhole(const QString& path)
{
    exchange::OpenedCatalogue opened = exchange::openTellico(path);
    check(opened.source != nullptr || opened.fault.isFault());
    if (!opened.source)
        return;
    exchange::CatalogueSource& source = *opened.source;
    source.setPictureSink([](const QString& id, const QByteArray& bytes) {
        check(!id.isEmpty() && !bytes.isEmpty() && bytes.size() <= maxPicture);
    });
    exchange::CatalogueEntry entry;
    qint64 number = 0;
    while (source.next(entry)) {
        check(entry.number == ++number && entry.line >= 1);
        for (const QStringList& values : entry.values) {
            for (const QString& v : values)
                check(!v.isEmpty() && v.size() <= maxValue);
        }
        for (const exchange::NamedValue& n : entry.others)
            check(!n.name.isEmpty() && !n.value.isEmpty());
        for (const exchange::CastMember& m : entry.cast)
            check(!m.actor.isEmpty());
        const CataloguePicture& p = entry.picture;
        check(p.kind == CataloguePicture::Kind::None || !p.name.isEmpty());
        check(p.data.size() <= maxPicture);
        if (p.kind == CataloguePicture::Kind::Member) {
            QByteArray bytes;
            const bool read = source.memberBytes(p.name, bytes);
            check(read || bytes.isEmpty());
            // Only a member under images/, by a name of its own.
            check(!read || (p.name.startsWith(QStringLiteral("images/")) && p.name.count(QLatin1Char('/')) == 1));
        }
        check(source.position() >= 0 && source.position() <= source.size());
    }
    check(!source.next(entry));
    const SourceFault::Kind k = source.fault().kind;
    check(k == SourceFault::Kind::None || k == SourceFault::Kind::XmlError || k == SourceFault::Kind::TooLarge
          || k == SourceFault::Kind::DamagedZip);
    for (const exchange::CatalogueLoan& loan : source.loans())
        check(loan.note.size() <= maxValue);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    readWhole(fuzzing::layDown(QStringLiteral("collezione.tc"), bytes));
    const QString path = fuzzing::scratchFolder() + QStringLiteral("zip.tc");
    if (writeTc(path, bytes))
        readWhole(path);
    return 0;
}
