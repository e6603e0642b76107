#pragma once

// BMP files built byte by byte for the tests of the BMP format and of Cimage_io.

#include <cstdint>
#include <vector>

namespace bmpTest {

using Bytes = std::vector<unsigned char>;

inline void put16(Bytes& b, std::uint32_t v)
{
    b.push_back(static_cast<unsigned char>(v));
    b.push_back(static_cast<unsigned char>(v >> 8));
}
inline void put32(Bytes& b, std::uint32_t v)
{
    put16(b, v & 0xffff);
    put16(b, v >> 16);
}

/// A BMP file: headers (info header of `headerSize` bytes, zero beyond its first 40), an
/// optional palette and the pixel data.
inline Bytes bmpFile(std::int32_t width, std::int32_t height, int bits, std::uint32_t compression,
    const Bytes& palette, const Bytes& pixels, std::uint32_t headerSize = 40)
{
    Bytes b;
    const std::uint32_t D = 14 + headerSize + std::uint32_t(palette.size());
    b.push_back('B');
    b.push_back('M');
    put32(b, D + std::uint32_t(pixels.size()));
    put32(b, 0);
    put32(b, D);
    put32(b, headerSize);
    put32(b, std::uint32_t(width));
    put32(b, std::uint32_t(height));
    put16(b, 1);
    put16(b, std::uint32_t(bits));
    put32(b, compression);
    put32(b, std::uint32_t(pixels.size()));
    for (int i = 0; i < 4; ++i)
        put32(b, 0);
    b.resize(14 + headerSize, 0);
    b.insert(b.end(), palette.begin(), palette.end());
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

inline Bytes rampPalette()
{
    Bytes p;
    for (std::uint32_t i = 0; i < 256; ++i)
        put32(p, i | i << 8 | i << 16);
    return p;
}

} // namespace bmpTest
