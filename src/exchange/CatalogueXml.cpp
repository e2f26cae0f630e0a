#include "exchange/CatalogueXml.h"

#include "storage/TextCodec.h"

#include <algorithm>
#include <array>
#include <utility>

namespace exchange {
namespace {

// The reader is handed the file a few pages at a time, so that what it is
// given before a token ends can be bounded closely (below).
constexpr qint64 chunkSize = 4096;
// A catalogue nests a few elements deep; a token holds one entry's element
// with its attributes at most.
constexpr int maxDepth = 256;
constexpr qint64 maxTokenBytes = qint64(16) << 20;
// The reader checks each attribute of an element against all those before
// it, so an element of endless attributes would keep it busy for hours; an
// entry has a few dozen. An attribute is counted where a quote follows an
// equals sign, blanks (and the zero bytes of UTF-16) between.
constexpr int maxAttributes = 2048;
// The XML declaration lies at the very start, and is short.
constexpr qsizetype declarationReach = 1024;

// The encoding that the XML declaration at the start of `start` names, in
// lower case; empty when there is no declaration or it names none.
QByteArray declaredEncoding(const QByteArray& start)
{
    if (!start.startsWith("<?xml"))
        return {};
    const qsizetype end = start.indexOf("?>");
    if (end < 0 || end > declarationReach)
        return {};
    const QByteArray declaration = start.left(end);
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
    return declaration.mid(at + 1, close - at - 1).trimmed().toLower();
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
QString fromLatin9(const QByteArray& bytes)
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

SourceFault CatalogueXml::open(const QString& path)
{
    auto refuse = [this](SourceFault::Kind kind, const QString& detail) {
        fault_.kind = kind;
        fault_.detail = detail;
        finished_ = true;
        return fault_;
    };
    file_.setFileName(path);
    if (!file_.open(QIODevice::ReadOnly))
        return refuse(SourceFault::Kind::CannotOpen, file_.errorString());
    size_ = file_.size();
    first_ = file_.read(chunkSize);
    if (first_.isEmpty() && file_.error() != QFileDevice::NoError)
        return refuse(SourceFault::Kind::CannotOpen, file_.errorString());
    if (first_.isEmpty())
        return refuse(SourceFault::Kind::Empty, {});
    // A byte order mark says what the file is, whatever it declares.
    const bool marked =
        first_.startsWith("\xEF\xBB\xBF") || first_.startsWith("\xFF\xFE") || first_.startsWith("\xFE\xFF");
    if (!marked) {
        const QByteArray encoding = declaredEncoding(first_);
        decoding_ = isWestern(encoding) ? Decoding::CodePage : isLatin9(encoding) ? Decoding::Latin9 : Decoding::Reader;
    }
    return {};
}

bool CatalogueXml::feed()
{
    QByteArray chunk;
    if (!first_.isEmpty()) {
        chunk.swap(first_);
    } else {
        chunk = file_.read(chunkSize);
        if (chunk.isEmpty() && file_.error() != QFileDevice::NoError)
            return fail(SourceFault::Kind::CannotOpen, file_.errorString());
    }
    if (chunk.isEmpty()) {
        fileEnded_ = true;
        return true;
    }
    read_ += chunk.size();
    fedSinceToken_ += chunk.size();
    for (const char c : std::as_const(chunk)) {
        if (c == '=') {
            afterEquals_ = true;
        } else if (afterEquals_ && (c == '"' || c == '\'')) {
            afterEquals_ = false;
            ++attributesSinceToken_;
        } else if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\0') {
            afterEquals_ = false;
        }
    }
    if (attributesSinceToken_ > maxAttributes) {
        tokenLine_ = endLine_;
        return fail(SourceFault::Kind::TooLarge);
    }
    if (fedSinceToken_ > maxTokenBytes) {
        tokenLine_ = endLine_; // the token that never ends starts where the last one ended
        return fail(SourceFault::Kind::TooLarge);
    }
    // Each byte is one character in these code pages, so a chunk decodes on
    // its own wherever it was cut; text handed over locks the reader's
    // decoding, so the declaration is not read again.
    switch (decoding_) {
    case Decoding::Reader:
        xml.addData(chunk);
        break;
    case Decoding::CodePage:
        xml.addData(storage::fromCodePage(chunk));
        break;
    case Decoding::Latin9:
        xml.addData(fromLatin9(chunk));
        break;
    }
    return true;
}

bool CatalogueXml::readNext()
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
                return fail(SourceFault::Kind::TooLarge);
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
        if (xml.error() != QXmlStreamReader::PrematureEndOfDocumentError || fileEnded_)
            return fail(SourceFault::Kind::XmlError, xml.errorString());
        if (!feed())
            return false;
    }
}

bool CatalogueXml::fail(SourceFault::Kind kind, const QString& detail)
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

qint64 CatalogueXml::position() const
{
    if (finished_ && !fault_.isFault())
        return size_;
    return std::min(read_, size_);
}

} // namespace exchange
