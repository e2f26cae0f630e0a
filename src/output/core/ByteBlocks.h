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
#include <cstdint>
#include <cstring>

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
    std::uint64_t half[2];
    std::memcpy(half, &mask, sizeof half);
    for (int h = 0; h < 2; ++h) {
        if (half[h] == 0)
            continue;
        // Byte k of the block is byte k of memory: the lowest byte of a word
        // on a little-endian machine, the highest on a big-endian one.
        const int bits = std::endian::native == std::endian::little ? std::countr_zero(half[h])
                                                                     : std::countl_zero(half[h]);
        return h * 8 + bits / 8;
    }
    return size;
}

} // namespace output::blocks
