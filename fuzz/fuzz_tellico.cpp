// Arbitrary bytes as a Tellico file to import: as the whole file (Tellico's
// XML on its own, or a .tc zip), and as the tellico.xml of a .tc made around
// them with a picture member. The reader refuses what it cannot read with its
// fault, never crashes, gives no value longer than a catalogue's and no
// picture larger than one, and reads only members under images/.
#include "FuzzCatalogue.h"
#include "exchange/TellicoReader.h"

#include <cstdint>

using exchange::CataloguePicture;
using exchange::SourceFault;
using fuzzing::check;

namespace {

constexpr qsizetype maxPicture = qsizetype(64) << 20;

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
        fuzzing::checkEntry(entry);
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
        check(loan.note.size() <= fuzzing::maxCatalogueValue);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    readWhole(fuzzing::layDown(QStringLiteral("collezione.tc"), bytes));
    // A .tc of the bytes and one picture.
    static const QByteArray picture = "\x89PNG\r\n\x1a\n not really a picture";
    const QString path = fuzzing::scratchFolder() + QStringLiteral("zip.tc");
    if (fuzzing::writeZip(path, {{"tellico.xml", bytes}, {"images/a.png", picture}, {"other.bin", picture}}))
        readWhole(path);
    return 0;
}
