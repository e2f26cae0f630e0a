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

// The last bytes of a text, fewer than a block, copied into the block at
// `to` (zeroed by the caller) without a call: two overlapping words where
// they fit.
inline void copyTail(unsigned char* to, const unsigned char* from, std::size_t count)
{
    if (count >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + count - 8, from + count - 8, 8);
    } else if (count >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + count - 4, from + count - 4, 4);
    } else {
        for (std::size_t i = 0; i < count; ++i)
            to[i] = from[i];
    }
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
