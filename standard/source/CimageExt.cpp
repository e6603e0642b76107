/*
 * Cuts an image into strips along its width or height and joins strips back into one image. The
 * split and merge calls check their arguments, turn strip sizes into cumulative end positions,
 * then hand off to one worker per direction that allocates each new image and copies pixel bytes.
 * A failed check returns an empty image or an empty list.
 */
#include "CimageExt.h"

#include <cstring>

namespace {

const unsigned char* row(const Cimage& img, std::int64_t y)
{
    return img.getData().begin() + y * img.bytepsl();
}

unsigned char* row(Cimage& img, std::int64_t y)
{
    return img.getData().begin() + y * img.bytepsl();
}

/// Copies `rows` rows of `bytes` bytes each from `src` (from row `from` on) to `dst` (from row
/// `to` on): one block when both scan lines have the same length, else row by row (a view has
/// a longer scan line than a packed image).
void copyRows(const Cimage& src, std::int64_t from, Cimage& dst, std::int64_t to, std::int64_t rows,
    std::size_t bytes)
{
    // With equal scan-line lengths the rows lie back to back in both images, so one copy of rows
    // times that length covers them all, padding included.
    if (src.bytepsl() == dst.bytepsl()) {
        std::memcpy(row(dst, to), row(src, from), std::size_t(rows * dst.bytepsl()));
        return;
    }
    for (std::int64_t y = 0; y < rows; ++y)
        std::memcpy(row(dst, to + y), row(src, from + y), bytes);
}

} // namespace

CbaseVecN<Cimage> CimageExt::splitImage(Cimage img, enSpltDir dir, int n)
{
    // The split axis is the width for horizontal splits and the height otherwise; n may not exceed
    // it, so every strip keeps at least one column or row.
    const long extent = dir == SPLIT_HORIZONTAL ? img.width() : img.height();
    if (!img.valid() || n < 1 || n > extent)
        return CbaseVecN<Cimage>();
    // Equal parts with the remainder in the last one: an extent of 10 and an n of 3 give sizes 3,
    // 3 and 4.
    CbaseVecN<long> sizes(std::size_t(n), extent / n);
    sizes.back() = extent - (n - 1) * (extent / n);
    return splitImage(img, dir, sizes);
}

CbaseVecN<Cimage> CimageExt::splitImage(Cimage img, enSpltDir dir, const CbaseVecN<long>& sizes)
{
    if (!img.valid() || sizes.empty() || (dir != SPLIT_HORIZONTAL && dir != SPLIT_VERTICAL))
        return CbaseVecN<Cimage>();
    const long extent = dir == SPLIT_HORIZONTAL ? img.width() : img.height();
    // Sizes become end positions: sizes 3, 3 and 4 give bounds 3, 6 and 10.
    CbaseVecN<long> bounds;
    bounds.reserve(sizes.size());
    long end = 0;
    for (long size : sizes) {
        // Each size must be at least 1 and fit in what is left, but the sizes need not use up the
        // extent: width 10 with sizes 4 and 4 yields two strips and drops the last two columns.
        if (size < 1 || size > extent - end)
            return CbaseVecN<Cimage>();
        end += size;
        bounds.push_back(end);
    }
    return dir == SPLIT_HORIZONTAL ? splitHorizontal(img, bounds) : splitVertical(img, bounds);
}

CbaseVecN<Cimage> CimageExt::splitHorizontal(Cimage img, const CbaseVecN<long>& bounds)
{
    CbaseVecN<Cimage> strips;
    strips.reserve(bounds.size());
    long begin = 0;
    for (long end : bounds) {
        Cimage strip(img.type(), int(end - begin), img.height(), true);
        // Each strip row starts at the byte offset of column begin in the matching source row.
        for (int y = 0; y < img.height(); ++y)
            std::memcpy(
                row(strip, y), row(img, y) + begin * img.bytepp(), std::size_t(strip.bytepl()));
        strips.push_back(strip);
        begin = end;
    }
    strips.markTransfer();
    return strips;
}

CbaseVecN<Cimage> CimageExt::splitVertical(Cimage img, const CbaseVecN<long>& bounds)
{
    CbaseVecN<Cimage> strips;
    strips.reserve(bounds.size());
    long begin = 0;
    for (long end : bounds) {
        Cimage strip(img.type(), img.width(), int(end - begin), true);
        copyRows(img, begin, strip, 0, end - begin, std::size_t(img.bytepl()));
        strips.push_back(strip);
        begin = end;
    }
    strips.markTransfer();
    return strips;
}

Cimage CimageExt::mergeImage(const CbaseVecN<Cimage>& images, enSpltDir dir)
{
    if (images.empty() || (dir != SPLIT_HORIZONTAL && dir != SPLIT_VERTICAL))
        return Cimage();
    const Cimage& first = images.front();
    for (const Cimage& img : images) {
        // Every part must be valid and share the first part's type, and its height for a
        // horizontal join or its width for a vertical one.
        if (!img.valid() || img.type() != first.type()
            || (dir == SPLIT_HORIZONTAL ? img.height() != first.height()
                                        : img.width() != first.width()))
            return Cimage();
    }
    return dir == SPLIT_HORIZONTAL ? mergeHorizontal(images) : mergeVertical(images);
}

Cimage CimageExt::mergeHorizontal(const CbaseVecN<Cimage>& images)
{
    // Summed in 64 bits so that a total beyond the int range is caught before the image is made.
    std::int64_t width = 0;
    for (const Cimage& img : images)
        width += img.width();
    if (width > INT32_MAX)
        return Cimage();
    const Cimage& first = images.front();
    Cimage result(first.type(), int(width), first.height(), true);
    if (!result.valid())
        return result;
    // Each result row is the same row of every part, laid side by side in list order.
    for (int y = 0; y < result.height(); ++y) {
        unsigned char* out = row(result, y);
        for (const Cimage& img : images) {
            std::memcpy(out, row(img, y), std::size_t(img.bytepl()));
            out += img.bytepl();
        }
    }
    return result;
}

Cimage CimageExt::mergeVertical(const CbaseVecN<Cimage>& images)
{
    std::int64_t height = 0;
    for (const Cimage& img : images)
        height += img.height();
    if (height > INT32_MAX)
        return Cimage();
    const Cimage& first = images.front();
    Cimage result(first.type(), first.width(), int(height), true);
    if (!result.valid())
        return result;
    std::int64_t y = 0;
    for (const Cimage& img : images) {
        copyRows(img, 0, result, y, img.height(), std::size_t(img.bytepl()));
        y += img.height();
    }
    return result;
}
