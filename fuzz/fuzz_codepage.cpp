// Arbitrary bytes through the code page: every byte decodes and encodes back to
// itself, and any text fitted to the code page is stored without a '?' it did
// not hold and reads back unchanged.
#include "storage/TextCodec.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace storage;

namespace {
void check(bool condition)
{
    if (!condition)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    check(toCodePage(fromCodePage(bytes)) == bytes);

    // The same bytes as UTF-16 text, odd surrogates included.
    QString text(qsizetype(size / 2), Qt::Uninitialized);
    std::memcpy(text.data(), data, size_t(text.size()) * sizeof(QChar));
    const QString fitted = fitCodePage(text);
    check(fitted.size() <= text.size());
    check(fitCodePage(fitted) == fitted);
    const QByteArray stored = toCodePage(fitted);
    check(stored.size() == fitted.size());
    check(stored.count('?') == fitted.count(QLatin1Char('?')));
    check(fromCodePage(stored) == fitted);
    const int cut = int(size % 300);
    check(toCodePage(text, cut).size() <= cut);
    return 0;
}
