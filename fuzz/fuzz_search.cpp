// Arbitrary bytes as an archive, searched and listed as the search and
// filmography windows do: the lines built from the raw bytes are the lines of
// the decoded records, every listed position is a card of the file, and a
// search never lists more than the archive holds.
#include "FuzzFile.h"
#include "storage/CardLayouts.h"
#include "storage/ListLines.h"
#include "storage/SearchMatch.h"
#include "storage/TextCodec.h"

#include <cstdint>

using namespace storage;
using fuzzing::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // The first bytes are the keys typed in two boxes; the rest is the archive.
    const qsizetype split = bytes.isEmpty() ? 0 : qsizetype(quint8(bytes.at(0)) % 24);
    const QString key = fromCodePage(bytes.mid(1, split));
    const QByteArray archive = bytes.mid(1 + split);
    const RecordLayout& layout = dvdCardLayout();
    const QString path = fuzzing::layDown(QStringLiteral("Western.dvd"), archive);
    const LinePieces line = {LinePiece::field(QStringLiteral("txtTitolo"), 40), LinePiece::literal(QStringLiteral(" ")),
                             LinePiece::field(QStringLiteral("txtRegista"), 25),
                             LinePiece::literal(QStringLiteral(" ")), LinePiece::field(QStringLiteral("txtAnno"))};
    const qint64 cards = archive.size() / layout.recordSize();

    const SearchMatcher matcher(layout,
                                {{QStringLiteral("txtTitolo"), key}, {QStringLiteral("txtRegista"), key.left(3)}});
    const std::optional<LineList> found = searchArchive(path, layout, matcher, line);
    check(found.has_value());
    check(found->size() <= cards);
    const std::optional<LineList> listed = listArchive(path, layout, line, QStringLiteral("txtTitolo"));
    check(listed.has_value());
    check(listed->size() <= cards);

    // The raw-byte line of each record is the line of the decoded record.
    const LineBuilder builder(line, layout);
    for (qint64 c = 0; c < cards && c < 64; ++c) {
        const char* record = archive.constData() + c * layout.recordSize();
        const QByteArray raw = builder.bytesOf(record);
        check(raw.size() <= builder.maxLength());
        const Record decoded = Record::decode(layout, QByteArray(record, layout.recordSize()));
        check(fromCodePage(raw) == buildLine(line, decoded));
        check(matcher.found(record) <= 2);
    }
    return 0;
}
