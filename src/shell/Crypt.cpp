/*
 * Turns text into hex digits and back under a running 16-bit key. Both directions start from the
 * same seed, XOR each byte with the key's high byte and then step the key with the cipher byte, so
 * a change to one loop must be made in the other.
 */
#include "shell/Crypt.h"

#include "BuildConfig.h"

#include <QByteArray>

namespace scrambler {
namespace {
// The next key. Computed in 32 bits and cut to 16: the result is the same as
// arithmetic modulo 65536 throughout.
quint16 nextKey(quint16 key, quint8 cipher)
{
    const quint32 sum = quint32(cipher) + quint32(key);
    return quint16(sum * quint32(buildconfig::cryptMultiplier) + quint32(buildconfig::cryptAddend));
}

int hexValue(QChar digit)
{
    const char16_t c = digit.unicode();
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}
} // namespace

QString Encode(const QString& text)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    QString result;
    result.reserve(text.size() * 2);
    quint16 key = buildconfig::cryptSeed;
    for (const QChar ch : text) {
        const quint8 plain = quint8(ch.unicode() & 0xFF);
        const quint8 cipher = plain ^ quint8(key >> 8);
        // High digit first, as Decode reads it: 0xA7 gives "A7", which comes back as 10 * 16 + 7 =
        // 167.
        result += QLatin1Char(digits[cipher >> 4]);
        result += QLatin1Char(digits[cipher & 0x0F]);
        key = nextKey(key, cipher);
    }
    return result;
}

QString Decode(const QString& hex)
{
    // Halving drops an odd last digit: five digits give n = 2, and the index 2 * i + 1 stays in
    // range.
    const qsizetype n = hex.size() / 2;
    QByteArray cipher(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i) {
        const int high = hexValue(hex[2 * i]);
        const int low = hexValue(hex[2 * i + 1]);
        if (high < 0 || low < 0)
            throw CryptError("not a hexadecimal pair");
        cipher[i] = char(high * 16 + low);
    }

    QString result;
    result.reserve(n);
    quint16 key = buildconfig::cryptSeed;
    for (qsizetype i = 0; i < n; ++i) {
        const quint8 y = quint8(cipher[i]);
        result += QChar(char16_t(y ^ quint8(key >> 8)));
        // The key is stepped with the cipher byte, as in Encode, not with the decoded character.
        key = nextKey(key, y);
    }
    return result;
}

} // namespace scrambler
