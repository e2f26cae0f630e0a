// Arbitrary bytes as the password file: reading the value never fails or reads
// outside the bytes, and setting a value then reading it gives that value back
// whatever else the file holds.
#include "shell/Crypt.h"
#include "shell/PasswordFile.h"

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
    const QByteArray ini(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString stored = passwordfile::valueIn(ini);
    try {
        (void)scrambler::Decode(stored);
    } catch (const scrambler::CryptError&) {
        // A damaged value is reported to the user; it must only not crash.
    }
    const QString hex = scrambler::Encode(QStringLiteral("NUOVA PW"));
    const QByteArray rewritten = passwordfile::withValue(ini, hex);
    check(passwordfile::valueIn(rewritten) == hex);
    check(rewritten.endsWith("\r\n"));
    return 0;
}
