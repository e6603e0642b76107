#pragma once

// Per-pixel helpers of the image code.

#include <cmath>

namespace core {

/// The gray value of the RGB pixel at `p` (blue, green, red): (573 B + 2335 G + 1188 R) >> 12.
inline unsigned char grayOfBgr(const unsigned char* p)
{
    return static_cast<unsigned char>((573 * p[0] + 2335 * p[1] + 1188 * p[2]) >> 12);
}

/// The linear contrast stretch of one value: low + round(f (v - min)), ties to even, kept to
/// 8 bits. `f` is the single-precision factor (high - low) / (max - min).
inline unsigned char stretchValue(unsigned char v, unsigned char min, float f, unsigned char low)
{
    const double scaled = double(f) * (int(v) - int(min)); // exact: 24 by 8 significant bits
    return static_cast<unsigned char>((int(low) + int(std::nearbyint(scaled))) & 0xff);
}

/// The single-precision stretch factor (high - low) / (max - min); `max` is above `min`.
inline float stretchFactor(
    unsigned char high, unsigned char low, unsigned char min, unsigned char max)
{
    return static_cast<float>(double(int(high) - int(low)) / double(int(max) - int(min)));
}

} // namespace core
