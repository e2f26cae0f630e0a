#include "exchange/ZipPart.h"

#include "storage/Paths.h"
#include "storage/TextCodec.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace exchange {
namespace {

using storage::zip;

// The XML reader holds every open element until it ends: a few bytes nested
// without end, packed small in a zip, would otherwise grow it without bound.
// A workbook's parts nest a dozen deep, a catalogue's a few.
constexpr int maxDepth = 256;

class ZipMember final : public Part {
public:
    ZipMember(zip_t* za, zip_int64_t index, const QString& name, qint64 cap) : Part(name, cap)
    {
        if (index >= 0)
            f_ = zip().zip_fopen_index(za, zip_uint64_t(index), 0);
    }
    ~ZipMember() override
    {
        if (f_)
            zip().zip_fclose(f_);
    }

protected:
    qint64 readInto(char* into, qint64 room) override
    {
        const zip_int64_t n = f_ ? zip().zip_fread(f_, into, zip_uint64_t(room)) : -1;
        if (n < 0)
            setFault(SourceFault::Kind::DamagedZip, name());
        return n;
    }

private:
    zip_file_t* f_ = nullptr;
};

class FilePart final : public Part {
public:
    FilePart(const QString& path, const QString& name, qint64 cap) : Part(name, cap), file_(path)
    {
        opened_ = file_.open(QIODevice::ReadOnly);
    }

protected:
    qint64 readInto(char* into, qint64 room) override
    {
        const qint64 n = opened_ ? file_.read(into, room) : -1;
        if (n < 0)
            setFault(SourceFault::Kind::CannotOpen, file_.errorString());
        return n;
    }

private:
    QFile file_;
    bool opened_ = false;
};

// The reader is handed a part a few pages at a time, so that what it is
// given before a token ends can be bounded closely (below).
constexpr qint64 xmlChunkSize = 4096;
// The reader checks each attribute of an element against all those before
// it, so an element of endless attributes would keep it busy for hours; an
// entry or a cell has a few dozen. An attribute is counted where a quote
// follows an equals sign, blanks (and the zero bytes of UTF-16) between; a
// chunk is too small to hold this many of several tokens.
constexpr int maxAttributes = 2048;
// The XML declaration lies at the very start, and is short.
constexpr qsizetype declarationReach = 1024;

// The encoding that the XML declaration at the start of `start` names, in
// lower case; empty when there is no declaration or it names none.
QByteArray declaredEncoding(QByteArrayView start)
{
    if (!start.startsWith("<?xml"))
        return {};
    const qsizetype end = start.indexOf("?>");
    if (end < 0 || end > declarationReach)
        return {};
    const QByteArrayView declaration = start.first(end);
    qsizetype at = declaration.indexOf("encoding");
    if (at < 0)
        return {};
    at = declaration.indexOf('=', at);
    if (at < 0)
        return {};
    ++at;
    while (at < declaration.size() && (declaration.at(at) == ' ' || declaration.at(at) == '\t'))
        ++at;
    if (at >= declaration.size() || (declaration.at(at) != '"' && declaration.at(at) != '\''))
        return {};
    const qsizetype close = declaration.indexOf(declaration.at(at), at + 1);
    if (close < 0)
        return {};
    return declaration.sliced(at + 1, close - at - 1).toByteArray().trimmed().toLower();
}

bool isWestern(const QByteArray& encoding)
{
    static const std::array<QByteArrayView, 12> names = {"windows-1252", "cp1252",     "x-cp1252", "iso-8859-1",
                                                         "iso8859-1",    "iso_8859-1", "latin1",   "latin-1",
                                                         "l1",           "cp819",      "ibm819",   "iso-ir-100"};
    return std::find(names.begin(), names.end(), QByteArrayView(encoding)) != names.end();
}

bool isLatin9(const QByteArray& encoding)
{
    static const std::array<QByteArrayView, 6> names = {"iso-8859-15", "iso8859-15", "iso_8859-15",
                                                        "latin-9",     "latin9",     "l9"};
    return std::find(names.begin(), names.end(), QByteArrayView(encoding)) != names.end();
}

// ISO-8859-15 is Latin-1 but for eight letters, where the euro sign and
// letters of French, Finnish and Estonian took the place of signs.
QString fromLatin9(QByteArrayView bytes)
{
    static constexpr std::array<std::pair<char16_t, char16_t>, 8> letters = {{{0xA4, 0x20AC},
                                                                              {0xA6, 0x0160},
                                                                              {0xA8, 0x0161},
                                                                              {0xB4, 0x017D},
                                                                              {0xB8, 0x017E},
                                                                              {0xBC, 0x0152},
                                                                              {0xBD, 0x0153},
                                                                              {0xBE, 0x0178}}};
    QString text = QString::fromLatin1(bytes);
    for (QChar& c : text) {
        for (const auto& [sign, letter] : letters) {
            if (c.unicode() == sign)
                c = QChar(letter);
        }
    }
    return text;
}

} // namespace

Part::Part(const QString& name, qint64 cap) : name_(name), cap_(cap) { buffer_.resize(chunkSize); }

std::unique_ptr<Part> Part::member(zip_t* za, zip_int64_t index, const QString& name, qint64 cap)
{
    return std::make_unique<ZipMember>(za, index, name, cap);
}

std::unique_ptr<Part> Part::file(const QString& path, const QString& name, qint64 cap)
{
    return std::make_unique<FilePart>(path, name, cap);
}

void Part::setFault(SourceFault::Kind kind, const QString& detail)
{
    fault_ = SourceFault();
    fault_.kind = kind;
    fault_.detail = detail;
}

std::optional<QByteArrayView> Part::read(qint64 most)
{
    if (fault_.isFault())
        return std::nullopt;
    const qint64 n = readInto(buffer_.data(), std::min(most, qint64(buffer_.size())));
    if (n < 0)
        return std::nullopt;
    done_ += n;
    if (done_ > cap_) {
        setFault(SourceFault::Kind::TooLarge, name_);
        return std::nullopt;
    }
    return QByteArrayView(buffer_.constData(), n);
}

PartXml::PartXml(zip_t* za, zip_int64_t index, const QString& name, qint64 cap)
    : PartXml(Part::member(za, index, name, cap))
{
}

PartXml::PartXml(std::unique_ptr<Part> part) : part_(std::move(part)) {}

// Counts the quotes that follow an equals sign, blanks between; most bytes
// are passed over in a search for the next equals sign.
void PartXml::countAttributes(QByteArrayView bytes)
{
    const char* const end = bytes.data() + bytes.size();
    for (const char* at = bytes.data(); at < end; ++at) {
        if (!afterEquals_) {
            at = static_cast<const char*>(std::memchr(at, '=', size_t(end - at)));
            if (!at)
                return;
            afterEquals_ = true;
            continue;
        }
        const char c = *at;
        if (c == '"' || c == '\'') {
            afterEquals_ = false;
            ++attributesSinceToken_;
        } else if (c != '=' && c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\0') {
            afterEquals_ = false;
        }
    }
}

// Feeds the reader the part's next chunk; false at a fault.
bool PartXml::feed()
{
    const std::optional<QByteArrayView> chunk = part_->read(xmlChunkSize);
    if (!chunk) {
        const SourceFault f = part_->fault();
        return fail(f.kind, f.detail);
    }
    if (chunk->isEmpty()) {
        partEnded_ = true;
        return true;
    }
    fedSinceToken_ += chunk->size();
    countAttributes(*chunk);
    if (attributesSinceToken_ > maxAttributes || fedSinceToken_ > maxTokenBytes_) {
        tokenLine_ = endLine_; // the token that never ends starts where the last one ended
        return failTooLarge();
    }
    if (decoding_ == Decoding::Undecided) {
        const QByteArray encoding = declaredEncoding(*chunk);
        decoding_ = isWestern(encoding) ? Decoding::CodePage : isLatin9(encoding) ? Decoding::Latin9 : Decoding::Reader;
    }
    // Each byte is one character in these code pages, so a chunk decodes on
    // its own wherever it was cut; text handed over locks the reader's
    // decoding, so the declaration is not read again.
    switch (decoding_) {
    case Decoding::Undecided:
    case Decoding::Reader:
        xml.addData(chunk->toByteArray());
        break;
    case Decoding::CodePage:
        xml.addData(storage::fromCodePage(chunk->data(), chunk->size()));
        break;
    case Decoding::Latin9:
        xml.addData(fromLatin9(*chunk));
        break;
    }
    return true;
}

bool PartXml::readNext()
{
    if (finished_)
        return false;
    if (closing_) {
        closing_ = false;
        --depth_;
    }
    for (;;) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (!xml.hasError()) {
            fedSinceToken_ = 0;
            attributesSinceToken_ = 0;
            // The reader tells where a token ends; it starts where the one
            // before it ended.
            tokenLine_ = endLine_;
            endLine_ = xml.lineNumber();
            if (token == QXmlStreamReader::StartElement && ++depth_ > maxDepth)
                return failTooLarge();
            if (token == QXmlStreamReader::EndElement) {
                // The element is closed once its end has been handed on.
                closing_ = true;
                if (depth_ == 1)
                    finished_ = true;
            } else if (token == QXmlStreamReader::EndDocument) {
                finished_ = true;
                return false;
            }
            return true;
        }
        if (xml.error() != QXmlStreamReader::PrematureEndOfDocumentError || partEnded_)
            return fail(SourceFault::Kind::XmlError, xml.errorString());
        if (!feed())
            return false;
    }
}

bool PartXml::fail(SourceFault::Kind kind, const QString& detail)
{
    if (!fault_.isFault()) {
        fault_.kind = kind;
        fault_.detail = detail;
        // The parser's words are about where it stopped; a bound is passed by
        // the token that was being read.
        const qint64 line = kind == SourceFault::Kind::XmlError ? xml.lineNumber() : tokenLine_;
        fault_.line = line > 0 ? line : 1;
    }
    finished_ = true;
    return false;
}

bool PartXml::failTooLarge() { return fail(SourceFault::Kind::TooLarge, part_->name()); }

SourceFault openZip(const QString& path, QByteArrayView signature, storage::ZipHandle& za)
{
    SourceFault f;
    if (!storage::zipLibrary()) {
        f.kind = SourceFault::Kind::CannotOpen;
        f.detail = storage::zipLibraryName();
        return f;
    }
    int code = 0;
    za.reset(zip().zip_open(storage::libraryPath(path).constData(), ZIP_RDONLY, &code));
    if (za)
        return f;
    if (code == ZIP_ER_OPEN || code == ZIP_ER_NOENT || code == ZIP_ER_READ || code == ZIP_ER_MEMORY)
        f.kind = SourceFault::Kind::CannotOpen;
    else if (code == ZIP_ER_NOZIP && signature != QByteArrayView("PK\x03\x04"))
        f.kind = SourceFault::Kind::NotATable;
    else
        f.kind = SourceFault::Kind::DamagedZip;
    return f;
}

bool zipHolds(const QString& path, const QString& member)
{
    if (!storage::zipLibrary())
        return false;
    int code = 0;
    const storage::ZipHandle za(zip().zip_open(storage::libraryPath(path).constData(), ZIP_RDONLY, &code));
    return za && zip().zip_name_locate(za.get(), member.toUtf8().constData(), ZIP_FL_NOCASE) >= 0;
}

qint64 declaredSize(zip_t* za, zip_int64_t index, qint64 cap)
{
    zip_stat_t st;
    zip().zip_stat_init(&st);
    if (zip().zip_stat_index(za, zip_uint64_t(index), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE))
        return qint64(std::min<zip_uint64_t>(st.size, zip_uint64_t(cap)));
    return 0;
}

qint64 progressThrough(qint64 done, qint64 declared, qint64 size)
{
    if (declared <= 0)
        return 0;
    const double share = std::min(1.0, double(done) / double(declared));
    return qint64(share * double(size));
}

} // namespace exchange
