#pragma once
// A part of a file the import reads, a chunk at a time, and the XML of a part
// streamed through QXmlStreamReader with caps: the parts of a workbook's and of
// a Tellico file's zip (through the program's libzip), and a catalogue's XML
// that stands on its own as a plain file. Also what the readers of a zip
// share: opening it, asking it about a member, and telling their progress by
// a member's declared size.
#include "exchange/SourceFault.h"
#include "storage/ZipLibrary.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QXmlStreamReader>

#include <memory>
#include <optional>

#include <zip.h>

namespace exchange {

// Bytes read in chunks up to a cap. A zip's declared sizes are never trusted
// (a crafted zip declares what it likes): a part is read until the library
// says it ends, and the cap stops it first.
class Part {
public:
    // The member at `index` of the zip, which must stay open while the part
    // is read; `name` names it in faults.
    static std::unique_ptr<Part> member(zip_t* za, zip_int64_t index, const QString& name, qint64 cap);
    // The file at `path` from its start; a file the user chose needs no name
    // in faults, so `name` may be empty.
    static std::unique_ptr<Part> file(const QString& path, const QString& name, qint64 cap);
    virtual ~Part() = default;
    Part(const Part&) = delete;
    Part& operator=(const Part&) = delete;

    static constexpr qint64 chunkSize = 64 * 1024;

    // The next bytes, at most `most` of them: empty at the part's end; none
    // at a fault, which fault() tells (DamagedZip for a member, CannotOpen
    // for a file, TooLarge past the cap).
    std::optional<QByteArrayView> read(qint64 most = chunkSize);
    qint64 done() const { return done_; }
    const SourceFault& fault() const { return fault_; }
    const QString& name() const { return name_; }

protected:
    Part(const QString& name, qint64 cap);
    // Reads at most `room` bytes into `into`: their count, 0 at the end, -1
    // at a fault, which it sets.
    virtual qint64 readInto(char* into, qint64 room) = 0;
    void setFault(SourceFault::Kind kind, const QString& detail);

private:
    QString name_;
    qint64 cap_;
    QByteArray buffer_;
    qint64 done_ = 0;
    SourceFault fault_;
};

// The XML of a part, fed to the reader a few pages at a time as it runs out,
// so that the part is never held whole. The reader resolves no external
// entity, and bounds what an internal one may expand to
// (entityExpansionLimit), so a document that declares entities within
// entities fails at once instead of growing without end; the nesting, the
// bytes that one token may take and its attributes are bounded here. A
// document that declares one of the 8-bit Western code pages (Windows-1252,
// ISO-8859-1, ISO-8859-15) is decoded here, by the program's own table, since
// the reader knows those only where the system lends it a codec: they then
// read the same on every system.
class PartXml {
public:
    PartXml(zip_t* za, zip_int64_t index, const QString& name, qint64 cap);
    explicit PartXml(std::unique_ptr<Part> part);

    // The next token; false once the root element has ended, and at a fault,
    // which fault() then tells.
    bool readNext();
    // How deep the last token lies: the elements open around it, its own
    // counted for an element's start and end. 1 for the root's start, end and
    // text, 2 for the elements the root holds and their text, and so on.
    int depth() const { return depth_; }
    // The line the last token starts on, from 1.
    qint64 line() const { return tokenLine_; }
    // True once the root element has ended, or a fault has ended the reading.
    bool atEnd() const { return finished_; }

    // Ends the reading with a fault (the first one stays): a parser's fault at
    // the line where it stopped, any other at the line of the token being
    // read.
    bool fail(SourceFault::Kind kind, const QString& detail = {});
    // The fault, with its line. A bound passed (TooLarge) names the part in
    // its detail, as a fault of the part itself does.
    const SourceFault& fault() const { return fault_; }

    // The most bytes fed to the reader while one token stays incomplete (the
    // reader holds the whole of a text until it ends): 16 MiB unless a
    // reading of a long text (an inline picture) allows more for a while.
    void setMaxTokenBytes(qint64 bytes) { maxTokenBytes_ = bytes; }
    qint64 done() const { return part_->done(); }
    const QString& name() const { return part_->name(); }

    QXmlStreamReader xml;

    static constexpr qint64 defaultMaxTokenBytes = qint64(16) << 20;

private:
    enum class Decoding { Undecided, Reader, CodePage, Latin9 };
    bool feed();
    void countAttributes(QByteArrayView bytes);
    bool failTooLarge();

    std::unique_ptr<Part> part_;
    Decoding decoding_ = Decoding::Undecided;
    qint64 fedSinceToken_ = 0;
    qint64 maxTokenBytes_ = defaultMaxTokenBytes;
    int attributesSinceToken_ = 0;
    bool afterEquals_ = false; // the last byte but blanks was an equals sign
    int depth_ = 0;
    qint64 tokenLine_ = 1;
    qint64 endLine_ = 1; // where the last token ended
    bool closing_ = false; // the last token ended an element, still counted in depth_
    bool partEnded_ = false;
    bool finished_ = false;
    SourceFault fault_;
};

// Opens the zip at `path`, whose first bytes are `signature`, through the
// program's libzip: CannotOpen when the library is missing or the file cannot
// be read, NotATable for a file that is no zip and does not start as one,
// DamagedZip for one that does (a zip cut short has lost its directory, which
// lies at its end).
SourceFault openZip(const QString& path, QByteArrayView signature, storage::ZipHandle& za);

// True when `path` is a zip that holds `member`, in any letter case.
bool zipHolds(const QString& path, const QString& member);

// The size the zip declares for the member at `index`, at most `cap`; 0 when
// it declares none. It serves a progress bar only.
qint64 declaredSize(zip_t* za, zip_int64_t index, qint64 cap);

// How far a reading has gone through a zip file of `size` bytes: the share of
// the member's declared size that has been read of it, as bytes of the file.
qint64 progressThrough(qint64 done, qint64 declared, qint64 size);

} // namespace exchange
