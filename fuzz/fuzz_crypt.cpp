// Arbitrary text for the scrambler's decoder: it either refuses the text or
// gives one character per pair of digits, and what it gives encodes back to the
// same digits.
#include "shell/Crypt.h"

#include <cstdint>
#include <cstdlib>

namespace {
void check(bool condition)
{
    if (!condition)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString hex = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size));
    QString plain;
    try {
        plain = scrambler::Decode(hex);
    } catch (const scrambler::CryptError&) {
        return 0;
    }
    check(plain.size() == hex.size() / 2);
    for (QChar c : plain)
        check(c.unicode() <= 0xFF);
    // An odd last digit is ignored; digits of either case are read.
    check(scrambler::Encode(plain) == hex.left(plain.size() * 2).toUpper());
    return 0;
}
