#include "exchange/ZipPart.h"

#include "storage/TextCodec.h"
#include "storage/ZipLibrary.h"

#include <QFile>

namespace exchange {
namespace {

using storage::zip;

constexpr qint64 chunkSize = 64 * 1024;
// The XML reader holds every open element until it ends: a few bytes nested
// without end, packed small in a zip, would otherwise grow it without bound.
// A workbook's parts nest a dozen deep, a Tellico file's six.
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

// The encoding that the XML declaration at the document's start names, in
// lower case; empty when there is none (or the bytes are UTF-16, which
// declares nothing readable here).
QByteArray declaredEncoding(QByteArrayView start)
{
    if (!start.startsWith("<?xml"))
        return {};
    const qsizetype end = start.indexOf("?>");
    const QByteArrayView declaration = start.first(end < 0 ? start.size() : end);
    const qsizetype at = declaration.indexOf("encoding");
    if (at < 0)
        return {};
    qsizetype i = at + 8;
    while (i < declaration.size() && (declaration[i] == ' ' || declaration[i] == '=' || declaration[i] == '\t'))
        ++i;
    if (i >= declaration.size() || (declaration[i] != '"' && declaration[i] != '\''))
        return {};
    const char quote = declaration[i];
    const qsizetype close = declaration.indexOf(quote, i + 1);
    if (close < 0)
        return {};
    return declaration.sliced(i + 1, close - i - 1).toByteArray().toLower();
}

// ISO-8859-15 is Latin-1 but for eight letters.
QString fromLatin9(QByteArrayView bytes)
{
    QString text = QString::fromLatin1(bytes);
    for (QChar& c : text) {
        switch (c.unicode()) {
        case 0xA4:
            c = QChar(0x20AC);
            break;
        case 0xA6:
            c = QChar(0x0160);
            break;
        case 0xA8:
            c = QChar(0x0161);
            break;
        case 0xB4:
            c = QChar(0x017D);
            break;
        case 0xB8:
            c = QChar(0x017E);
            break;
        case 0xBC:
            c = QChar(0x0152);
            break;
        case 0xBD:
            c = QChar(0x0153);
            break;
        case 0xBE:
            c = QChar(0x0178);
            break;
        default:
            break;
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

std::optional<QByteArrayView> Part::read()
{
    if (fault_.isFault())
        return std::nullopt;
    const qint64 n = readInto(buffer_.data(), buffer_.size());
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

PartXml::PartXml(std::unique_ptr<Part> part, Text text) : part_(std::move(part)), text_(text)
{
    if (text_ == Text::AsTheReaderFinds)
        codePage_ = CodePage::None;
}

void PartXml::feed(QByteArrayView chunk)
{
    if (codePage_ == CodePage::Undecided) {
        const QByteArray encoding = declaredEncoding(chunk);
        if (encoding == "windows-1252" || encoding == "cp1252" || encoding == "x-cp1252" || encoding == "iso-8859-1"
            || encoding == "iso8859-1" || encoding == "iso_8859-1" || encoding == "latin1" || encoding == "latin-1")
            codePage_ = CodePage::Windows1252; // what Latin-1 leaves to control codes, 1252 gives letters
        else if (encoding == "iso-8859-15" || encoding == "iso8859-15" || encoding == "iso_8859-15"
                 || encoding == "latin9" || encoding == "latin-9")
            codePage_ = CodePage::Latin9;
        else
            codePage_ = CodePage::None;
    }
    switch (codePage_) {
    case CodePage::Windows1252:
        xml.addData(storage::fromCodePage(chunk.data(), chunk.size()));
        break;
    case CodePage::Latin9:
        xml.addData(fromLatin9(chunk));
        break;
    case CodePage::Undecided:
    case CodePage::None:
        xml.addData(chunk.toByteArray());
        break;
    }
}

bool PartXml::readNext()
{
    if (finished_)
        return false;
    for (;;) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (!xml.hasError()) {
            fedSinceToken_ = 0;
            if (token == QXmlStreamReader::StartElement && ++depth_ > maxDepth)
                return failTooLarge();
            if (token == QXmlStreamReader::EndElement && --depth_ == 0)
                finished_ = true;
            else if (token == QXmlStreamReader::EndDocument)
                return stop();
            return true;
        }
        if (xml.error() != QXmlStreamReader::PrematureEndOfDocumentError || partEnded_)
            return failXml(xml.errorString());
        const std::optional<QByteArrayView> chunk = part_->read();
        if (!chunk) {
            fault_ = part_->fault();
            return stop();
        }
        if (chunk->isEmpty()) {
            partEnded_ = true;
        } else {
            fedSinceToken_ += chunk->size();
            if (fedSinceToken_ > maxTokenBytes_)
                return failTooLarge();
            feed(*chunk);
        }
    }
}

bool PartXml::failXml(const QString& words)
{
    fault_ = SourceFault();
    fault_.kind = SourceFault::Kind::XmlError;
    fault_.detail = words;
    return stop();
}

bool PartXml::failTooLarge()
{
    fault_ = SourceFault();
    fault_.kind = SourceFault::Kind::TooLarge;
    fault_.detail = part_->name();
    return stop();
}

} // namespace exchange
