#pragma once
// Sixteen bytes of a text looked at together. The spreadsheet writers copy the
// ordinary stretches of a cell's text a block at a time and stop only at the
// bytes that need rewriting (markup characters, blanks, quotes, letters
// outside ASCII), so that the cost of a cell is close to the cost of copying it.
//
// A block is a vector of the compiler's (GCC and Clang build it from the
// processor's vector instructions where there are some, from plain integer
// work elsewhere). Comparing blocks gives a mask: every byte where the
// comparison holds is all ones.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace output::blocks {

using Block = unsigned char __attribute__((vector_size(16)));
using Mask = signed char __attribute__((vector_size(16)));

constexpr int size = 16;

inline Block load(const unsigned char* at)
{
    Block block;
    std::memcpy(&block, at, sizeof block);
    return block;
}

inline void store(char* at, Block block) { std::memcpy(at, &block, sizeof block); }

// The last bytes of a text, from `at` to `end` (one to a block), followed by
// zeros, as a block; `begin` is where the text starts, and nothing outside
// the text is read. The block is put together in registers from loads of
// the text itself: a copy into a block of zeros would be stored in pieces
// and loaded whole, and such a load waits for every piece to reach the cache.
inline Block loadTail(const unsigned char* begin, const unsigned char* at, const unsigned char* end)
{
    const auto count = static_cast<unsigned>(end - at);
#if defined(__SSE2__)
    // x86 is little-endian: byte k of a word is bits 8k..8k+7, and shifting
    // a word right drops its first bytes.
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    if (count >= 8) {
        std::memcpy(&low, at, 8);
        if (count > 8) {
            // The text's last eight bytes, less those already in `low`.
            std::memcpy(&high, end - 8, 8);
            high >>= 8 * (16 - count);
        }
    } else if (end - begin >= 8) {
        std::memcpy(&low, end - 8, 8);
        low >>= 8 * (8 - count);
    } else if (count >= 4) {
        // Two words that overlap on the same bytes of the text.
        std::uint32_t first = 0;
        std::uint32_t last = 0;
        std::memcpy(&first, at, 4);
        std::memcpy(&last, end - 4, 4);
        low = first | (std::uint64_t(last) << (8 * (count - 4)));
    } else {
        for (unsigned i = 0; i < count; ++i)
            low |= std::uint64_t(at[i]) << (8 * i);
    }
    return reinterpret_cast<Block>(_mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(low)));
#else
    (void)begin;
    unsigned char bytes[size] = {};
    std::memcpy(bytes, at, count);
    return load(bytes);
#endif
}

// The block's bytes one place on: byte k of the result is byte k+1 of
// `block`, and the last is zero.
inline Block nextBytes(Block block)
{
#if defined(__SSE2__)
    return reinterpret_cast<Block>(_mm_srli_si128(reinterpret_cast<__m128i>(block), 1));
#else
    unsigned char bytes[size * 2] = {};
    std::memcpy(bytes, &block, sizeof block);
    return load(bytes + 1);
#endif
}

// A block with every byte `byte`.
inline Block all(unsigned char byte)
{
    Block block;
    std::memset(&block, byte, sizeof block);
    return block;
}

// How many bytes lead the block before the first one the mask marks; `size`
// when it marks none.
inline int leading(Mask mask)
{
#if defined(__SSE2__)
    // One instruction gathers the top bit of every byte, byte k at bit k.
    const auto bits = static_cast<unsigned>(_mm_movemask_epi8(reinterpret_cast<__m128i>(mask)));
    return bits == 0 ? size : std::countr_zero(bits);
#else
    std::uint64_t half[2];
    std::memcpy(half, &mask, sizeof half);
    for (int h = 0; h < 2; ++h) {
        if (half[h] == 0)
            continue;
        // Byte k of the block is byte k of memory: the lowest byte of a word
        // on a little-endian machine, the highest on a big-endian one.
        const int bits =
            std::endian::native == std::endian::little ? std::countr_zero(half[h]) : std::countl_zero(half[h]);
        return h * 8 + bits / 8;
    }
    return size;
#endif
}

} // namespace output::blocks
