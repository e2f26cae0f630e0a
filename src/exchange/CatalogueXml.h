#pragma once
// A catalogue's XML file, fed to the XML reader chunk by chunk as it runs
// out, so that the file is never held whole. A file that declares one of the
// 8-bit Western code pages is decoded here, by the program's own table, since
// the reader knows those only where the system lends it a codec. The reader
// resolves no external entity and bounds what internal ones expand to; the
// nesting, the bytes that one token may take and its attributes are bounded
// here.
#include "exchange/SourceFault.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QXmlStreamReader>

namespace exchange {

// What any real catalogue stays below: a value (a plot, a cast) of more
// characters than this, or an entry holding more in all, is refused as too
// large rather than held.
inline constexpr qsizetype maxCatalogueValueChars = 1 << 20;
inline constexpr qint64 maxCatalogueEntryChars = qint64(16) << 20;
// What each value costs an entry besides its characters, so that millions of
// empty ones are bounded too.
inline constexpr qint64 catalogueValueCost = 8;

class CatalogueXml {
public:
    // Opens the file and chooses how its bytes are decoded: CannotOpen with
    // the system's words, or Empty for a file of no bytes.
    SourceFault open(const QString& path);

    // The next token; false once the root element has ended, and at a fault,
    // which fault() then tells.
    bool readNext();
    // How deep the last token lies: the elements open around it, its own
    // counted for an element's start and end. 1 for the root's start, end and
    // text, 2 for the elements the root holds and their text, and so on.
    int depth() const { return depth_; }

    // Ends the reading with a fault at the reader's line.
    bool fail(SourceFault::Kind kind, const QString& detail = {});
    const SourceFault& fault() const { return fault_; }
    // The line the last token starts on, from 1.
    qint64 line() const { return tokenLine_; }

    qint64 position() const;
    qint64 size() const { return size_; }

    QXmlStreamReader xml;

private:
    enum class Decoding { Reader, CodePage, Latin9 };
    bool feed();

    QFile file_;
    Decoding decoding_ = Decoding::Reader;
    QByteArray first_; // the file's start, read to choose the decoding, fed first
    qint64 size_ = 0;
    qint64 read_ = 0;
    qint64 fedSinceToken_ = 0;
    int attributesSinceToken_ = 0;
    bool afterEquals_ = false; // the last byte but blanks was an equals sign
    int depth_ = 0;
    qint64 tokenLine_ = 1;
    qint64 endLine_ = 1; // where the last token ended
    bool closing_ = false; // the last token ended an element, still counted in depth_
    bool fileEnded_ = false;
    bool finished_ = false;
    SourceFault fault_;
};

} // namespace exchange
