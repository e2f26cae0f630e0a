// Arbitrary bytes as a record of each layout: decoding must stay inside the bytes,
// give texts no longer than their fields, and survive a round trip unchanged.
#include "storage/CardBrowser.h"
#include "storage/CardLayouts.h"
#include "storage/RecordLayout.h"
#include "storage/TextCodec.h"

#include <cstdint>
#include <cstdlib>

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
    // An exact-size copy, so that any read past the input is caught.
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const RecordLayout* layout : {&dvdCardLayout(), &personCardLayout(), &filmographyLayout()}) {
        const Record card = Record::decode(*layout, bytes);
        for (int i = 0; i < layout->fieldCount(); ++i) {
            check(card.at(i).size() <= layout->capacity(i));
            check(card.at(i) == trimmed(card.at(i)));
        }
        const QByteArray encoded = card.encode();
        check(encoded.size() == layout->recordSize());
        const Record again = Record::decode(*layout, encoded);
        for (int i = 0; i < layout->fieldCount(); ++i)
            check(again.at(i) == card.at(i));
    }
    // The same bytes as a position label.
    const QString label = fromCodePage(bytes.left(64));
    for (BrowseMove move : {BrowseMove::First, BrowseMove::Previous, BrowseMove::Next, BrowseMove::Last}) {
        const BrowseDecision d = decideBrowse(move, label, qint64(size));
        check(d.action != BrowseDecision::Action::Read || d.position >= 1);
    }
    return 0;
}
