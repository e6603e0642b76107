/*
 * Crops, resizes by nearest neighbour or bilinear weights, rotates by quarter turns and flips
 * images. Each operation has a returning form that checks the source, builds an empty or sized
 * destination and hands it to the filling form. Every filling form runs check first, so an invalid
 * image, a type mismatch or shared pixel memory throws CimageThrow before any pixel is written.
 * Pixels are addressed through bytes per scan line and per pixel; resizing walks positions in
 * single precision.
 */
#include "CimageTools.h"

#include "CimageThrow.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace core {

namespace {

// sourceOnly checks the source alone; pair also refuses overlapping memory; pairWithType further
// needs a valid destination of the source's type.
enum class Tcheck { sourceOnly, pair, pairWithType };

// Throws CimageThrow with the given number and an empty text, so it never returns.
[[noreturn]] void refuse(int id)
{
    CORE_THROW(CimageThrow(id, std::c_empty));
}

// True only when both images hold data and their byte ranges intersect; an empty destination never
// overlaps, so a fresh one passes.
bool overlaps(const Cimage& a, const Cimage& b)
{
    const CimgData& da = a.getData();
    const CimgData& db = b.getData();
    return !da.empty() && !db.empty() && da.begin() < db.end() && db.begin() < da.end();
}

/// The checks of the writing forms, in their order: empty images, pixel types, shared memory.
void check(const Cimage& src, const Cimage& dst, Tcheck what)
{
    if (!src.valid() || (what == Tcheck::pairWithType && !dst.valid()))
        refuse(CimageThrow::ERR_IMAGE_INVALID);
    if (what == Tcheck::pairWithType && src.type() != dst.type())
        refuse(CimageThrow::ERR_IMAGE_TYPE_MISMATCH);
    if (what != Tcheck::sourceOnly && overlaps(src, dst))
        refuse(CimageThrow::ERR_IMAGES_IDENTICAL);
}

const unsigned char* pixel(const Cimage& img, std::int64_t x, std::int64_t y)
{
    // Row y times the scan line length plus x times the pixel size, with no bounds check: callers
    // keep x and y inside the image.
    return img.getData().begin() + y * img.bytepsl() + x * img.bytepp();
}

unsigned char* pixel(Cimage& img, std::int64_t x, std::int64_t y)
{
    return img.getData().begin() + y * img.bytepsl() + x * img.bytepp();
}

/// (n - 1) / (n' - 1) in single precision; 0 for a destination of one pixel, which then
/// samples the first source row or column.
float factor(int n, int nNew)
{
    // Example: 5 source columns onto 3 gives 4 / 2 = 2, so positions 0, 2 and 4 reach the first
    // and the last column.
    return nNew > 1 ? float(n - 1) / float(nNew - 1) : 0.0f;
}

/// The source index of a position, rounded half up and kept inside [0, n - 1]: the positions
/// accumulate in single precision, whose error must never reach outside the source.
int nearest(float position, int n)
{
    // Adding 0.5 before the truncation rounds 2.5 to 3 and 1.49 to 1; the clamp absorbs drift past
    // n - 1.
    const long i = long(position + 0.5f);
    return int(std::clamp<long>(i, 0, n - 1));
}

} // namespace

// An image already of this type and size is kept with its pixels; any other is replaced by a new
// one.
void CimageTools::ensureImageDim(CimgDefs::enType type, Cimage& img, int width, int height)
{
    if (img.type() == type && img.width() == width && img.height() == height)
        return;
    img = Cimage(type, width, height, true);
}

// The corners may come in any order: p1 (5, 2) and p2 (1, 4) give columns 1 to 5 and rows 2 to 4,
// a 5 x 3 result. Without clip the window may reach outside the source, and the filling form
// zeroes those pixels.
Cimage CimageTools::subImage(const Cimage& src, Cvector2<int> p1, Cvector2<int> p2, bool clip)
{
    check(src, Cimage(), Tcheck::sourceOnly);
    std::int64_t x1 = std::min(p1[0], p2[0]), x2 = std::max(p1[0], p2[0]);
    std::int64_t y1 = std::min(p1[1], p2[1]), y2 = std::max(p1[1], p2[1]);
    if (clip) {
        x1 = std::max<std::int64_t>(x1, 0);
        y1 = std::max<std::int64_t>(y1, 0);
        x2 = std::min<std::int64_t>(x2, src.width() - 1);
        y2 = std::min<std::int64_t>(y2, src.height() - 1);
        if (x2 < x1 || y2 < y1)
            refuse(CimageThrow::ERR_IMAGE_INVALID); // the window does not meet the image
    }
    // Computed in 64 bits, since the difference of two ints can exceed the int range.
    const std::int64_t w = x2 - x1 + 1, h = y2 - y1 + 1;
    if (w > INT32_MAX || h > INT32_MAX)
        refuse(CimageThrow::ERR_IMAGE_INVALID);
    // A size past the image limit gives an empty destination, which the filling form refuses.
    Cimage dst(src.type(), int(w), int(h), true);
    subImage(src, Cvector2<int>(int(x1), int(y1)), dst);
    return dst;
}

void CimageTools::subImage(const Cimage& src, Cvector2<int> pos, Cimage& dst)
{
    check(src, dst, Tcheck::pairWithType);
    const int n = int(src.bytepp());
    const std::int64_t W = src.width(), H = src.height();
    const std::int64_t w = dst.width(), h = dst.height();
    const std::int64_t px = pos[0], py = pos[1];
    // A window wholly inside the source is copied one full row per memcpy.
    if (px >= 0 && py >= 0 && px + w <= W && py + h <= H) {
        for (std::int64_t j = 0; j < h; ++j)
            std::memcpy(pixel(dst, 0, j), pixel(src, px, py + j), std::size_t(dst.bytepl()));
        return;
    }
    // Destination columns [i0, i1) and rows [j0, j1) lie over the source.
    const std::int64_t i0 = std::clamp<std::int64_t>(-px, 0, w);
    // The lower bound i0 keeps the range from turning negative. Example: W = 10, px = -3, w = 5
    // give i0 = 3 and i1 = 5, so columns 3 and 4 take source columns 0 and 1.
    const std::int64_t i1 = std::clamp<std::int64_t>(W - px, i0, w);
    const std::int64_t j0 = std::clamp<std::int64_t>(-py, 0, h);
    const std::int64_t j1 = std::clamp<std::int64_t>(H - py, j0, h);
    for (std::int64_t j = 0; j < h; ++j) {
        unsigned char* row = pixel(dst, 0, j);
        // Rows above or below the source, or a window left or right of it, are zeroed whole.
        if (j < j0 || j >= j1 || i0 == i1) {
            std::memset(row, 0, std::size_t(dst.bytepl()));
            continue;
        }
        std::memset(row, 0, std::size_t(i0 * n));
        std::memcpy(row + i0 * n, pixel(src, px + i0, py + j), std::size_t((i1 - i0) * n));
        std::memset(row + i1 * n, 0, std::size_t((w - i1) * n));
    }
}

Cimage CimageTools::resizeNN(const Cimage& src, const Cvector2<int>& size)
{
    check(src, Cimage(), Tcheck::sourceOnly);
    Cimage dst(src.type(), size, true);
    resizeNN(src, dst);
    return dst;
}

void CimageTools::resizeNN(const Cimage& src, Cimage& dst)
{
    check(src, dst, Tcheck::pairWithType);
    const int n = int(src.bytepp());
    const int W = src.width(), H = src.height();
    // Rows take their position by multiplication, columns by adding ex per pixel; both go through
    // nearest. Example: 4 columns onto 7 gives ex = 0.5 and source columns 0, 1, 1, 2, 2, 3, 3.
    const float ex = factor(W, dst.width()), ey = factor(H, dst.height());
    for (int j = 0; j < dst.height(); ++j) {
        const int sy = nearest(float(j) * ey, H);
        unsigned char* out = pixel(dst, 0, j);
        float position = 0.0f;
        for (int i = 0; i < dst.width(); ++i, out += n, position += ex)
            std::memcpy(out, pixel(src, nearest(position, W), sy), std::size_t(n));
    }
}

Cimage CimageTools::resizeBilin(const Cimage& src, const Cvector2<int>& size)
{
    check(src, Cimage(), Tcheck::sourceOnly);
    Cimage dst(src.type(), size, true);
    resizeBilin(src, dst);
    return dst;
}

void CimageTools::resizeBilin(const Cimage& src, Cimage& dst)
{
    check(src, dst, Tcheck::pairWithType);
    const int n = int(src.bytepp());
    const int W = src.width(), H = src.height();
    const float ex = factor(W, dst.width()), ey = factor(H, dst.height());
    // Integer part and fraction of a position; on (or, by accumulated error, past) the last
    // row or column the fraction is 0, so the neighbour beyond is never read.
    auto split = [](float position, int count, int& index, long double& fraction) {
        index = int(position);
        fraction = (long double)position - index;
        if (index >= count - 1 || index < 0) {
            index = std::clamp(index, 0, count - 1);
            fraction = 0.0L;
        }
    };
    float rowPosition = 0.0f;
    for (int j = 0; j < dst.height(); ++j, rowPosition += ey) {
        int y0;
        long double fy;
        split(rowPosition, H, y0, fy);
        const unsigned char* top = pixel(src, 0, y0);
        // With no fraction the bottom row is the top one, so the row below the last is never read.
        const unsigned char* bottom = fy > 0.0L ? pixel(src, 0, y0 + 1) : top;
        unsigned char* out = pixel(dst, 0, j);
        float columnPosition = 0.0f;
        for (int i = 0; i < dst.width(); ++i, out += n, columnPosition += ex) {
            int x0;
            long double fx;
            split(columnPosition, W, x0, fx);
            // b is the right neighbour's offset, or the same column when the fraction is 0.
            const int a = x0 * n, b = fx > 0.0L ? a + n : a;
            for (int c = 0; c < n; ++c) {
                const long double upper = fx * top[b + c] + (1.0L - fx) * top[a + c];
                const long double lower = fx * bottom[b + c] + (1.0L - fx) * bottom[a + c];
                const long double v = upper * (1.0L - fy) + fy * lower;
                // Rounded half up and capped at 255: left 10, right 20 and fx = 0.25 give 12.5 on
                // the row, written as 13.
                out[c] = static_cast<unsigned char>(std::min(255.0L, std::trunc(v + 0.5L)));
            }
        }
    }
}

Cimage CimageTools::rotate(const Cimage& src, enAngle angle)
{
    check(src, Cimage(), Tcheck::sourceOnly);
    Cimage dst;
    rotate(src, dst, angle);
    return dst;
}

// Half a turn is flip with both flags. Any other angle makes dst H wide and W high.
void CimageTools::rotate(const Cimage& src, Cimage& dst, enAngle angle)
{
    check(src, dst, Tcheck::pair);
    if (angle == ANGLE_180) {
        flip(src, dst, 3);
        return;
    }
    const int n = int(src.bytepp());
    const int W = src.width(), H = src.height();
    ensureImageDim(src.type(), dst, H, W);
    for (int y = 0; y < W; ++y) {
        unsigned char* out = pixel(dst, 0, y);
        for (int x = 0; x < H; ++x, out += n) {
            // ANGLE_90 takes the destination's top-left pixel from the source's bottom-left; any
            // other angle takes it from the top-right.
            const unsigned char* in
                = angle == ANGLE_90 ? pixel(src, y, H - 1 - x) : pixel(src, W - 1 - y, x);
            std::memcpy(out, in, std::size_t(n));
        }
    }
}

Cimage CimageTools::flip(const Cimage& src, int flags)
{
    check(src, Cimage(), Tcheck::sourceOnly);
    Cimage dst;
    flip(src, dst, flags);
    return dst;
}

// Bit 1 mirrors each row, bit 2 reverses the order of rows; 3 does both, which is rotate's half
// turn.
void CimageTools::flip(const Cimage& src, Cimage& dst, int flags)
{
    check(src, dst, Tcheck::pair);
    const int W = src.width(), H = src.height();
    ensureImageDim(src.type(), dst, W, H);
    const bool rows = (flags & 1) != 0, order = (flags & 2) != 0;
    if (!rows && !order)
        return;
    const int n = int(src.bytepp());
    for (int y = 0; y < H; ++y) {
        const int sy = order ? H - 1 - y : y;
        unsigned char* out = pixel(dst, 0, y);
        if (!rows) {
            // Both images have the same type and width, so the source's row length also fits the
            // destination row.
            std::memcpy(out, pixel(src, 0, sy), std::size_t(src.bytepl()));
            continue;
        }
        // The walk starts at the source row's last pixel and moves back one pixel per destination
        // pixel.
        const unsigned char* in = pixel(src, W - 1, sy);
        for (int x = 0; x < W; ++x, out += n, in -= n)
            std::memcpy(out, in, std::size_t(n));
    }
}

} // namespace core
