#include "storage/TextCodec.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <array>
#include <limits>
#include <unordered_map>

namespace storage {
namespace {

// The code page is asked once for the character of each of its 256 bytes; both
// directions then work from that table. Encoding through the table (rather than
// handing whole strings to the encoder) lets a missing character become '?': the
// encoder's own substitute is 0x1A, a control code that trimming would eat.
struct CodePage {
    std::array<char16_t, 256> toUnicode {};
    std::unordered_map<char32_t, char> fromUnicode;

    CodePage()
    {
        QStringDecoder decoder("windows-1252");
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            char16_t c = char16_t(b); // Latin-1 when the code page is unavailable
            if (decoder.isValid()) {
                const QString s = decoder(QByteArrayView(&byte, 1));
                if (s.size() == 1 && !decoder.hasError())
                    c = s.at(0).unicode();
                decoder.resetState();
            }
            toUnicode[b] = c;
        }
        // Built from the high bytes down so that, should two bytes give the same
        // character, the lower byte wins.
        for (int b = 255; b >= 0; --b)
            fromUnicode[toUnicode[b]] = char(b);
    }
};

const CodePage& codePage()
{
    static const CodePage page;
    return page;
}

bool isTrimmable(QChar c) { return c.unicode() <= 32; }

char16_t foldUpper(char16_t c) { return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c; }
char16_t foldLower(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; }

} // namespace

QString trimmed(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmable(text.at(begin)))
        ++begin;
    while (end > begin && isTrimmable(text.at(end - 1)))
        --end;
    if (begin == 0 && end == text.size())
        return text;
    return text.mid(begin, end - begin);
}

bool isBlank(const QString& text)
{
    for (QChar c : text)
        if (!isTrimmable(c))
            return false;
    return true;
}

QString upperAscii(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        c = QChar(foldUpper(c.unicode()));
    return out;
}

QString lowerAscii(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        c = QChar(foldLower(c.unicode()));
    return out;
}

int compareAsciiCaseless(const QString& a, const QString& b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = foldLower(a.at(i).unicode());
        const char16_t y = foldLower(b.at(i).unicode());
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool containsAsciiCaseless(const QString& haystack, const QString& needle)
{
    return lowerAscii(haystack).contains(lowerAscii(needle), Qt::CaseSensitive);
}

QByteArray toCodePage(const QString& text, int maxBytes)
{
    const CodePage& page = codePage();
    QByteArray out;
    out.reserve(maxBytes >= 0 ? std::min<qsizetype>(maxBytes, text.size()) : text.size());
    const qsizetype limit = maxBytes < 0 ? std::numeric_limits<qsizetype>::max() : maxBytes;
    for (qsizetype i = 0; i < text.size() && out.size() < limit; ++i) {
        char32_t code = text.at(i).unicode();
        // A character outside the basic plane is one character: one '?'.
        if (QChar::isHighSurrogate(code) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        const auto found = page.fromUnicode.find(code);
        out.append(found != page.fromUnicode.end() ? found->second : '?');
    }
    return out;
}

bool inCodePage(char32_t character) { return codePage().fromUnicode.count(character) != 0; }

namespace {
// A character that would break a one-line box, its list row or a printed row.
bool isControl(char32_t code) { return code < 32 || code == 127 || code == 0x2028 || code == 0x2029; }
} // namespace

QString fitCodePage(const QString& typed)
{
    // Composed first, so that "a" followed by a combining grave stays one "à".
    const QString text = typed.normalized(QString::NormalizationForm_C);
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t code = text.at(i).unicode();
        if (QChar::isHighSurrogate(code) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        if (isControl(code)) {
            // A line break typed or pasted becomes one blank; CR LF is one break.
            if (code == '\r' && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            out += QLatin1Char(' ');
            continue;
        }
        // Canonical decomposition only, one level at a time: the letter stays the
        // same letter, only its accents go.
        while (!inCodePage(code) && QChar::decompositionTag(code) == QChar::Canonical) {
            const QString parts = QChar::decomposition(code);
            if (parts.isEmpty())
                break;
            code = parts.at(0).isHighSurrogate() && parts.size() > 1 ? QChar::surrogateToUcs4(parts.at(0), parts.at(1))
                                                                     : char32_t(parts.at(0).unicode());
        }
        if (inCodePage(code))
            out += QChar(char16_t(code));
    }
    return out;
}

QString fromCodePage(const char* data, qsizetype size)
{
    const CodePage& page = codePage();
    QString out(size, Qt::Uninitialized);
    QChar* d = out.data();
    for (qsizetype i = 0; i < size; ++i)
        d[i] = QChar(page.toUnicode[static_cast<unsigned char>(data[i])]);
    return out;
}

QString fromCodePage(const QByteArray& bytes) { return fromCodePage(bytes.constData(), bytes.size()); }

} // namespace storage
