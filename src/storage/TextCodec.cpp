#include "storage/TextCodec.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

namespace storage {
namespace {

// The code page is a table of our own rather than the system's converter,
// which not every build of the toolkit carries: the same bytes read as the
// same text wherever the program runs. Bytes below 0x80 and from 0xA0 up are
// Latin-1; this is what 0x80-0x9F stand for. The five bytes the code page
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) read as the control code of
// the same number and are written back as that byte, so that every byte of a
// record survives being read and written again.
constexpr std::array<char16_t, 32> highBytes {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 0x98
};

constexpr std::array<char16_t, 256> decodeTable()
{
    std::array<char16_t, 256> table {};
    for (int b = 0; b < 256; ++b)
        table[b] = b >= 0x80 && b < 0xA0 ? highBytes[b - 0x80] : char16_t(b);
    return table;
}
constexpr std::array<char16_t, 256> toUnicode = decodeTable();

struct Encoded {
    char16_t character;
    char byte;
};

// The characters of 0x80-0x9F with their bytes, by character, for a binary search.
constexpr std::array<Encoded, 32> encodeTable()
{
    std::array<Encoded, 32> table {};
    for (int i = 0; i < 32; ++i)
        table[i] = {highBytes[i], char(0x80 + i)};
    std::sort(table.begin(), table.end(), [](Encoded a, Encoded b) { return a.character < b.character; });
    return table;
}
constexpr std::array<Encoded, 32> fromUnicode = encodeTable();

// The byte of `code`, or nothing when the code page lacks it.
std::optional<char> byteOf(char32_t code)
{
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF))
        return char(code);
    const auto found = std::lower_bound(fromUnicode.begin(), fromUnicode.end(), code,
                                        [](Encoded e, char32_t c) { return e.character < c; });
    if (found != fromUnicode.end() && found->character == code)
        return found->byte;
    return std::nullopt;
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
        out.append(byteOf(code).value_or('?'));
    }
    return out;
}

bool inCodePage(char32_t character) { return byteOf(character).has_value(); }

namespace {
// A character that would break a one-line box, its list row or a printed row.
bool isControl(char32_t code) { return code < 32 || code == 127 || code == 0x2028 || code == 0x2029; }
} // namespace

QString fitCodePage(const QString& typed, Missing missing, const FitWatcher& watch)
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
        if (inCodePage(code)) {
            out += QChar(char16_t(code));
            continue;
        }
        // Canonical decomposition only, one level at a time: the letter stays the
        // same letter, only its accents go.
        char32_t base = code;
        while (!inCodePage(base) && QChar::decompositionTag(base) == QChar::Canonical) {
            const QString parts = QChar::decomposition(base);
            if (parts.isEmpty())
                break;
            base = parts.at(0).isHighSurrogate() && parts.size() > 1 ? QChar::surrogateToUcs4(parts.at(0), parts.at(1))
                                                                     : char32_t(parts.at(0).unicode());
        }
        const bool folded = inCodePage(base);
        if (folded)
            out += QChar(char16_t(base));
        else if (missing == Missing::Question)
            out += QLatin1Char('?');
        if (watch)
            watch(code, folded);
    }
    return out;
}

QString fitCodePage(const QString& typed) { return fitCodePage(typed, Missing::Drop, {}); }

QString fromCodePage(const char* data, qsizetype size)
{
    QString out(size, Qt::Uninitialized);
    QChar* d = out.data();
    for (qsizetype i = 0; i < size; ++i)
        d[i] = QChar(toUnicode[static_cast<unsigned char>(data[i])]);
    return out;
}

QString fromCodePage(const QByteArray& bytes) { return fromCodePage(bytes.constData(), bytes.size()); }

} // namespace storage
