#pragma once
// The scrambler of the stored access password: one byte per character, each
// written as two upper-case hex digits, under a 16-bit running key that every
// cipher byte feeds. The seed, multiplier and addend are build settings; the
// password file is readable only by a scrambler built with the same three.
#include <QString>
#include <stdexcept>

namespace scrambler {

// Raised by Decode when a pair of digits is not a hexadecimal number.
class CryptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Each character enters as its code modulo 256. Never fails.
QString Encode(const QString& text);
// An odd last digit is ignored; digits of either case are read. Throws CryptError
// before producing anything when a pair is not hexadecimal.
QString Decode(const QString& hex);

} // namespace scrambler
