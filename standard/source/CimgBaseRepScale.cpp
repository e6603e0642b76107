// The pixel operations shared by both image formats: resampling, zoom, mirroring, re-framing.
#include "CimgBaseRep.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

/// Units (of 4096 per output pixel) one source row or column covers: trunc(newN / oldN x 4096),
/// at least 1 so that a reduction beyond 4096:1 still completes its output pixels (each source
/// row or column then counts one unit).
std::uint64_t unitsPerSource(int newN, int oldN)
{
    // Example: 4 columns to 3 give 0.75 × 4096 = 3072 units, so one output pixel takes one and a
    // third source pixels. 2 to 6 give 12288 units, so each source pixel fills three output
    // pixels.
    const double units = double(newN) / double(oldN) * 4096.0;
    return units < 1.0 ? 1u : static_cast<std::uint64_t>(units);
}

// Shifting by 12 divides the weighted sum by the 4096 units of one pixel. Because the accumulators
// start at 2048, this rounds to nearest.
unsigned char clampedShift(std::uint64_t acc)
{
    const std::uint64_t v = acc >> 12;
    return static_cast<unsigned char>(v > 255 ? 255 : v);
}

/// Area resampling of one line of `oldW` pixels of `n` channels into `newW` pixels, each source
/// pixel bringing `wx` units. Writes exactly `newW` pixels.
void resampleLine(
    const unsigned char* in, int oldW, unsigned char* out, int newW, int n, std::uint64_t wx)
{
    // missing counts the units the current output pixel still needs before it is complete.
    std::uint64_t acc[3] = { 2048, 2048, 2048 };
    std::uint64_t missing = 4096;
    int written = 0;
    for (int x = 0; x < oldW && written < newW; ++x, in += n) {
        std::uint64_t units = wx;
        // One source pixel can finish several output pixels when enlarging. With wx 12288, value v
        // gives (2048 + 4096v) >> 12 = v three times.
        while (units >= missing && written < newW) {
            for (int c = 0; c < n; ++c) {
                out[c] = clampedShift(acc[c] + missing * in[c]);
                acc[c] = 2048;
            }
            out += n;
            ++written;
            units -= missing;
            missing = 4096;
        }
        if (written == newW)
            break;
        // Units left over start the next output pixel.
        for (int c = 0; c < n; ++c)
            acc[c] += units * in[c];
        missing -= units;
    }
    // Pixels the source did not complete are filled with its last pixel.
    const unsigned char* last = in - n;
    while (written < newW) {
        for (int c = 0; c < n; ++c) {
            out[c] = clampedShift(acc[c] + missing * last[c]);
            acc[c] = 2048;
        }
        out += n;
        ++written;
        missing = 4096;
    }
}

} // namespace

// Separable area averaging. For each output row, source rows are first blended into column, then
// that row is blended across by resampleLine. When an axis keeps its size, that axis is copied
// instead.
CimgBaseRep* CimgBaseRep::scaleFltPixels(int newW, int newH) const
{
    CimgBaseRep* result = create(type(), newW, newH, true);
    if (result == nullptr)
        return nullptr;
    const int n = bytepp;
    const std::uint64_t wx = unitsPerSource(newW, width);
    const std::uint64_t wy = unitsPerSource(newH, height);
    // Accumulating byte by byte works for any channel count, because every byte of a pixel gets
    // the same weight.
    std::vector<std::uint64_t> acc(static_cast<std::size_t>(bytepl));
    std::vector<unsigned char> column(
        static_cast<std::size_t>(bytepl)); // one vertically resampled row
    // State of the vertical walk: the source row in use and the units it still has to give.
    int sy = 0;
    // remaining carries over between output rows, so a source row shared by two output rows gives
    // each its part.
    std::uint64_t remaining = wy;
    for (int oy = 0; oy < newH; ++oy) {
        const unsigned char* row;
        if (newH == height) {
            row = line(oy);
        } else {
            std::fill(acc.begin(), acc.end(), 2048);
            // Example, height 4 to 3 (wy 3072): row 0 gives all 3072 units, and row 1 gives the
            // missing 1024. That leaves 2048 units of row 1 for the next output row.
            std::uint64_t need = 4096;
            for (;;) {
                // When the source rows are used up, the last one goes on serving.
                const unsigned char* src = line(std::min(sy, height - 1));
                if (remaining < need) {
                    for (int i = 0; i < bytepl; ++i)
                        acc[i] += remaining * src[i];
                    need -= remaining;
                    ++sy;
                    remaining = wy;
                    continue;
                }
                for (int i = 0; i < bytepl; ++i)
                    column[i] = clampedShift(acc[i] + need * src[i]);
                remaining -= need;
                // When a row runs out exactly, the walk moves on, so the next output row does not
                // start with zero units.
                if (remaining == 0) {
                    ++sy;
                    remaining = wy;
                }
                break;
            }
            row = column.data();
        }
        // An unchanged width makes the horizontal pass a plain copy.
        if (newW == width)
            std::memcpy(result->line(oy), row, std::size_t(bytepl));
        else
            resampleLine(row, width, result->line(oy), newW, n, wx);
    }
    return result;
}

// Nearest-neighbour scaling done through transform. The diagonal entries are the source step per
// output pixel. Example: width 10 to 4 gives step 2.5, so output column 3 reads source column 7.
CimgBaseRep* CimgBaseRep::scaleIntPixels(int newW, int newH) const
{
    if (newW == width && newH == height)
        return copyPixels();
    CimgBaseRep* result = create(type(), newW, newH, true);
    if (result == nullptr)
        return nullptr;
    // transform ignores a matrix with fewer than 3 rows or 2 columns, so the matrix is 3 by 3.
    CbaseMatr<float> m(3, 3);
    m.init(2);
    m(0, 0) = float(width) / float(newW);
    m(1, 1) = float(height) / float(newH);
    result->transform(m, *this);
    return result;
}

// A positive factor enlarges by repeating each pixel factor times in each direction. A negative
// factor shrinks by keeping every |factor|-th pixel. A factor of -1, 0 or 1 gives a copy.
CimgBaseRep* CimgBaseRep::scaleCntPixels(int factor) const
{
    const std::int64_t f = std::llabs(std::int64_t(factor));
    if (f <= 1)
        return copyPixels();
    const int n = bytepp;
    if (factor > 0) {
        const std::int64_t w = std::int64_t(width) * f;
        const std::int64_t h = std::int64_t(height) * f;
        // This keeps the sizes within int before the cast. create's lineLength check still applies
        // to the real byte count.
        if (w > maxBytes || h > maxBytes)
            return nullptr;
        CimgBaseRep* result = create(type(), int(w), int(h), true);
        if (result == nullptr)
            return nullptr;
        for (int y = 0; y < result->height; ++y) {
            // Each source row is reused for f output rows.
            const unsigned char* in = line(int(y / f));
            unsigned char* out = result->line(y);
            for (int x = 0; x < width; ++x, in += n) {
                for (std::int64_t k = 0; k < f; ++k, out += n)
                    std::memcpy(out, in, std::size_t(n));
            }
        }
        return result;
    }
    // Integer division drops leftover rows and columns. Example: 10 by 7 with -3 gives 3 by 2,
    // taken from columns 0, 3 and 6 and rows 0 and 3. A side smaller than f makes create fail.
    CimgBaseRep* result = create(type(), int(width / f), int(height / f), true);
    if (result == nullptr)
        return nullptr;
    for (int y = 0; y < result->height; ++y) {
        const unsigned char* in = line(int(y * f));
        unsigned char* out = result->line(y);
        for (int x = 0; x < result->width; ++x, out += n)
            std::memcpy(out, in + std::size_t(x) * f * n, std::size_t(n));
    }
    return result;
}

CimgBaseRep* CimgBaseRep::swapPixels(enSwap mode) const
{
    // The two diagonal mirrors swap the result's width and height. Any mode other than these four
    // returns nullptr.
    const bool transposed = mode == SWAP_DIAGONAL || mode == SWAP_ANTIDIAGONAL;
    if (mode != SWAP_LEFT_RIGHT && mode != SWAP_TOP_BOTTOM && !transposed)
        return nullptr;
    CimgBaseRep* result
        = transposed ? create(type(), height, width, true) : create(type(), width, height, true);
    if (result == nullptr)
        return nullptr;
    const int n = bytepp;
    for (int y = 0; y < result->height; ++y) {
        unsigned char* out = result->line(y);
        for (int x = 0; x < result->width; ++x, out += n) {
            int sx, sy;
            switch (mode) {
            case SWAP_LEFT_RIGHT:
                sx = width - 1 - x;
                sy = y;
                break;
            case SWAP_TOP_BOTTOM:
                sx = x;
                sy = height - 1 - y;
                break;
            case SWAP_DIAGONAL:
                sx = y;
                sy = x;
                break;
            default:
                // Example: from a 3 by 2 source, the 2 by 3 result's pixel (0,0) takes source
                // (2,1), the opposite corner.
                sx = width - 1 - y;
                sy = height - 1 - x;
                break;
            }
            std::memcpy(out, line(sy) + std::size_t(sx) * n, std::size_t(n));
        }
    }
    return result;
}

// Cuts out a w by h rectangle at (x,y). Any part outside the source is filled with byte value 127
// in every channel.
CimgBaseRep* CimgBaseRep::rectPixels(int x, int y, int w, int h) const
{
    CimgBaseRep* result = create(type(), w, h, true);
    if (result == nullptr)
        return nullptr;
    const int n = bytepp;
    // Fills the whole result whenever the rectangle may reach past an edge. The copy below then
    // overwrites the part that lies inside.
    if (x < 0 || y < 0 || std::int64_t(x) + w >= width || std::int64_t(y) + h >= height)
        std::memset(result->data.begin(), 127, result->data.size());
    // Result columns i with source column x + i in [0, width), rows likewise.
    const std::int64_t i0 = std::max<std::int64_t>(0, -std::int64_t(x));
    // Example: x -2, w 5 and width 10 give result columns 2 to 4, taken from source columns 0 to
    // 2.
    const std::int64_t i1 = std::min<std::int64_t>(w, std::int64_t(width) - x);
    const std::int64_t j0 = std::max<std::int64_t>(0, -std::int64_t(y));
    const std::int64_t j1 = std::min<std::int64_t>(h, std::int64_t(height) - y);
    if (i0 < i1) {
        for (std::int64_t j = j0; j < j1; ++j)
            std::memcpy(result->line(int(j)) + i0 * n, line(int(j + y)) + (i0 + x) * n,
                std::size_t((i1 - i0) * n));
    }
    return result;
}

// Changes the frame size in place. New column x shows old column x + offX, and rows work the same
// way. Uncovered bytes are zero. If lineLength rejects the new size, the image stays as it was.
void CimgBaseRep::resizePixels(int newW, int newH, int offX, int offY)
{
    const std::int32_t newLine = lineLength(bytepp, newW, newH, 0);
    if (newLine == 0)
        return;
    const int n = bytepp;
    CbaseVecN<unsigned char> pixels(std::size_t(newLine) * newH, 0);
    // The part of the new frame that old pixels cover: x + offX in [0, width).
    const std::int64_t x0 = std::max<std::int64_t>(0, -std::int64_t(offX));
    const std::int64_t x1 = std::min<std::int64_t>(newW, std::int64_t(width) - offX);
    const std::int64_t y0 = std::max<std::int64_t>(0, -std::int64_t(offY));
    const std::int64_t y1 = std::min<std::int64_t>(newH, std::int64_t(height) - offY);
    if (x0 < x1) {
        for (std::int64_t y = y0; y < y1; ++y) {
            std::memcpy(pixels.data() + y * newLine + x0 * n, line(int(y + offY)) + (x0 + offX) * n,
                std::size_t((x1 - x0) * n));
        }
    }
    const bool larger = newW > width || newH > height;
    // bitpp is saved because init clears it, and setFormat needs it to recompute the strides for
    // the new width.
    const int bits = bitpp;
    width = newW;
    height = newH;
    init();
    setFormat(bits);
    // A larger frame takes the new vector outright, and pixels gets back an empty vector from the
    // swap.
    if (larger) {
        data.swap(pixels);
    } else {
        // The buffer is reused: resized in the vector that holds it, then filled.
        data.resize(static_cast<unsigned int>(pixels.size()), data.isStd());
        std::memcpy(data.begin(), pixels.data(), pixels.size());
    }
}
