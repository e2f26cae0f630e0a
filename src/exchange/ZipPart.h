#pragma once
// A part of a file the import reads, a chunk at a time, and the XML of a part
// streamed through QXmlStreamReader with caps: the parts of a workbook's and of
// a Tellico file's zip (through the program's libzip), and a Tellico XML that
// stands on its own as a plain file.
#include "exchange/SourceFault.h"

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
    // The file at `path` from its start; `name` names it in faults.
    static std::unique_ptr<Part> file(const QString& path, const QString& name, qint64 cap);
    virtual ~Part() = default;
    Part(const Part&) = delete;
    Part& operator=(const Part&) = delete;

    // The next bytes: empty at the part's end; none at a fault, which fault()
    // tells (DamagedZip for a member, CannotOpen for a file, TooLarge past
    // the cap).
    std::optional<QByteArrayView> read();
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

// The XML of a part, fed to the reader chunk by chunk as it runs out. The
// reader resolves no external entity, and bounds what an internal one may
// expand to (entityExpansionLimit), so a document that declares entities
// within entities fails at once instead of growing without end.
class PartXml {
public:
    // How the part's bytes become text: as the reader finds them (UTF-8,
    // UTF-16, what the declaration names and the system knows), or, for a
    // document that declares Windows-1252 or ISO-8859-1/-15, decoded here by
    // those code pages, which are then the same on every system.
    enum class Text { AsTheReaderFinds, SingleByteHere };

    PartXml(zip_t* za, zip_int64_t index, const QString& name, qint64 cap);
    explicit PartXml(std::unique_ptr<Part> part, Text text = Text::AsTheReaderFinds);

    // The next token; false at the end of the document's root element, and at
    // a fault, which fault() then tells.
    bool readNext();
    bool failXml(const QString& words);
    bool failTooLarge();
    // The most bytes fed to the reader while one token stays incomplete (the
    // reader holds the whole of a text until it ends): 16 MiB unless a
    // reading of a long text (an inline picture) allows more for a while.
    void setMaxTokenBytes(qint64 bytes) { maxTokenBytes_ = bytes; }
    const SourceFault& fault() const { return fault_; }
    qint64 done() const { return part_->done(); }
    const QString& name() const { return part_->name(); }

    QXmlStreamReader xml;

    static constexpr qint64 defaultMaxTokenBytes = qint64(16) << 20;

private:
    bool stop()
    {
        finished_ = true;
        return false;
    }
    void feed(QByteArrayView chunk);

    std::unique_ptr<Part> part_;
    Text text_;
    enum class CodePage { Undecided, None, Windows1252, Latin9 } codePage_ = CodePage::Undecided;
    int depth_ = 0;
    qint64 fedSinceToken_ = 0;
    qint64 maxTokenBytes_ = defaultMaxTokenBytes;
    bool partEnded_ = false;
    bool finished_ = false;
    SourceFault fault_;
};

} // namespace exchange
