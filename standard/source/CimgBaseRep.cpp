/*
 * Holds an image's size and pixel buffer, and provides the factory, copy, gray/RGB conversion,
 * histogram and affine sampling code that the gray and RGB representations share. The constructor
 * sets width and height. setFormat then derives bytes per pixel, bytes per line and the padded
 * line length bytepsl. Only after that may allocate, adopt or attach fill the buffer, because they
 * size it as bytepsl times height. The create overloads check the type and size through
 * lineLength, build a CimgRepGray or CimgRepRGB, and return nullptr when the check fails. Copying
 * and conversion walk the image row by row through line(y).
 */
#include "CimgBaseRep.h"

#include "CimgRepGray.h"
#include "CimgRepRGB.h"
#include "imgPixels.h"

#include <cmath>
#include <cstring>

CimgBaseRep::CimgBaseRep()
    : refCount(1)
    , width(0)
    , height(0)
    , wxh(0)
    , bytepsl(0)
    , bytepl(0)
    , bitpp(0)
    , bytepp(0)
{
}

// wxh is computed in int, and the format fields stay zero until setFormat runs.
CimgBaseRep::CimgBaseRep(int w, int h)
    : refCount(1)
    , width(w)
    , height(h)
    , wxh(w * h)
    , bytepsl(0)
    , bytepl(0)
    , bitpp(0)
    , bytepp(0)
{
}

CimgBaseRep::~CimgBaseRep() = default;

// Recomputes the pixel count from the current width and height and clears the format. resizePixels
// calls this before setFormat after changing the size.
void CimgBaseRep::init()
{
    wxh = width * height;
    bytepsl = bytepl = bitpp = bytepp = 0;
}

// Example: 24 bits and width 5 give bytepp 3, bytepl 15 and bytepsl 16, because the line is padded
// to a multiple of 4 bytes. If lineLength rejects the size, bytepsl becomes 0.
void CimgBaseRep::setFormat(int bitsPerPixel)
{
    bitpp = bitsPerPixel;
    bytepp = bitsPerPixel / 8;
    bytepl = width * bytepp;
    bytepsl = lineLength(bytepp, width, height, 0);
}

// The size is multiplied in 64 bits and then narrowed. lineLength's maxBytes check has already
// kept bytepsl times height within maxBytes. useStd picks which of CimgData's two vectors holds
// the bytes.
void CimgBaseRep::allocate(bool useStd)
{
    data.resize(static_cast<unsigned int>(std::int64_t(bytepsl) * height), useStd);
}

// The current buffer is destroyed before the swap, so vec is left empty.
void CimgBaseRep::adopt(CbaseVecN<unsigned char>& vec)
{
    data.swap(vec);
}

// A positive stride replaces the padded line length. With own set, CimgData later frees pixels
// through core_memTracker_free.
void CimgBaseRep::attach(unsigned char* pixels, bool own, std::int32_t stride)
{
    if (stride > 0)
        bytepsl = stride;
    data.setPtr(static_cast<unsigned int>(std::int64_t(bytepsl) * height), pixels, own);
}

// Returns the bytes per line, or 0 for any invalid case: a size or pixel width that is not
// positive, a stride shorter than the pixel bytes, or a line times h that would exceed maxBytes.
// Example: 3 bytes of pixels round up to 4.
std::int32_t CimgBaseRep::lineLength(int bytesPerPixel, int w, int h, std::int64_t stride)
{
    if (w <= 0 || h <= 0 || bytesPerPixel <= 0)
        return 0;
    const std::int64_t pixels = std::int64_t(w) * bytesPerPixel;
    std::int64_t length = ((pixels * 8 + 31) / 32) * 4;
    if (stride > 0) {
        if (stride < pixels)
            return 0;
        length = stride;
    }
    // Dividing instead of multiplying avoids overflow while still keeping length times h within
    // maxBytes.
    if (length > maxBytes / h)
        return 0;
    return static_cast<std::int32_t>(length);
}

namespace {

// Any other type gives 0, which makes lineLength, and so every create overload, reject it.
int bytesOf(CimgDefs::enType type)
{
    switch (type) {
    case CimgDefs::IMG_GRAY:
        return 1;
    case CimgDefs::IMG_RGB:
        return 3;
    default:
        return 0;
    }
}

} // namespace

// Once bytesOf has accepted the type, any type other than gray can only be RGB.
CimgBaseRep* CimgBaseRep::create(enType type, int w, int h, bool useStd)
{
    if (bytesOf(type) == 0 || lineLength(bytesOf(type), w, h, 0) == 0)
        return nullptr;
    if (type == IMG_GRAY)
        return new CimgRepGray(w, h, useStd);
    return new CimgRepRGB(w, h, useStd);
}

// vec must hold at least padded line times h bytes and no more than maxBytes. When nullptr is
// returned, vec is left untouched.
CimgBaseRep* CimgBaseRep::create(enType type, int w, int h, CbaseVecN<unsigned char>& vec)
{
    const std::int32_t length = lineLength(bytesOf(type), w, h, 0);
    if (length == 0 || vec.size() < std::uint64_t(length) * std::uint64_t(h)
        || vec.size() > std::uint64_t(maxBytes))
        return nullptr;
    if (type == IMG_GRAY)
        return new CimgRepGray(w, h, vec);
    return new CimgRepRGB(w, h, vec);
}

// The size of pixels is not checked here. The caller must supply stride times h bytes, or padded
// line times h when no stride is given. A non-positive stride becomes 0, so attach keeps the
// padded length.
CimgBaseRep* CimgBaseRep::create(
    enType type, int w, int h, unsigned char* pixels, bool own, std::int64_t stride)
{
    if (pixels == nullptr || lineLength(bytesOf(type), w, h, stride) == 0)
        return nullptr;
    const std::int32_t s = static_cast<std::int32_t>(stride > 0 ? stride : 0);
    if (type == IMG_GRAY)
        return new CimgRepGray(w, h, pixels, own, s);
    return new CimgRepRGB(w, h, pixels, own, s);
}

// The copy always gets a fresh buffer in the std vector.
CimgBaseRep* CimgBaseRep::copyPixels() const
{
    CimgBaseRep* result = create(type(), width, height, true);
    if (result != nullptr)
        copyInto(*result);
    return result;
}

// Both images must have the same bytes per pixel and size. Equal strides allow one memcpy of the
// whole buffer. Otherwise each row copies only its bytepl pixel bytes and leaves the padding
// alone.
void CimgBaseRep::copyInto(CimgBaseRep& dst) const
{
    if (&dst == this || dst.data.begin() == data.begin())
        return;
    if (dst.bytepsl == bytepsl) {
        std::memcpy(dst.data.begin(), data.begin(), std::size_t(bytepsl) * height);
        return;
    }
    for (int y = 0; y < height; ++y)
        std::memcpy(dst.line(y), line(y), std::size_t(bytepl));
}

// Assumes 1 or 3 bytes per pixel. From 3 to 1, each blue-green-red pixel goes through grayOfBgr.
// From 1 to 3, the gray byte is copied into all three channels.
void CimgBaseRep::convertInto(CimgBaseRep& dst) const
{
    if (dst.bytepp == bytepp) {
        copyInto(dst);
        return;
    }
    for (int y = 0; y < height; ++y) {
        const unsigned char* in = line(y);
        unsigned char* out = dst.line(y);
        if (bytepp == 3) {
            for (int x = 0; x < width; ++x, in += 3)
                out[x] = core::grayOfBgr(in);
        } else {
            for (int x = 0; x < width; ++x, out += 3)
                out[0] = out[1] = out[2] = in[x];
        }
    }
}

CimgBaseRep* CimgBaseRep::convertTo(enType target) const
{
    CimgBaseRep* result = create(target, width, height, true);
    if (result != nullptr)
        convertInto(*result);
    return result;
}

// A negative channel counts the gray value of each whole pixel. Otherwise channel is a byte offset
// inside each pixel. Only the bytepl bytes of a row are read, never the padding.
CbaseVecN<long> CimgBaseRep::countBytes(int channel) const
{
    CbaseVecN<long> counts(256, 0);
    for (int y = 0; y < height; ++y) {
        const unsigned char* p = line(y);
        const unsigned char* const last = p + bytepl;
        if (channel < 0) {
            for (; p < last; p += bytepp)
                ++counts[core::grayOfBgr(p)];
        } else {
            for (p += channel; p < last; p += bytepp)
                ++counts[*p];
        }
    }
    counts.markTransfer();
    return counts;
}

// Nearest-neighbour sampling. M row 0 is the source step per output column, row 1 the step per
// output row, and row 2 the source position of output pixel (0,0). Output pixels that fall outside
// the source keep their current bytes. Example: a step of 2.0 becomes 131072 in fixed point, and
// output x 3 reaches 393216, which shifts down to source column 6.
void CimgBaseRep::transform(const CbaseMatr<float>& M, const CimgBaseRep& source)
{
    if (M.rows() < 3 || M.cols() < 2 || bytepp != source.bytepp || data.empty()
        || source.data.empty())
        return;
    // 16.16 fixed point; llrint rounds to nearest with ties to even in the default mode.
    auto fixed
        = [&M](unsigned i, unsigned j) { return std::int64_t(std::llrint(M(i, j) * 65536.0)); };
    const std::int64_t stepX[2] = { fixed(0, 0), fixed(0, 1) };
    const std::int64_t stepY[2] = { fixed(1, 0), fixed(1, 1) };
    std::int64_t rowPos[2] = { fixed(2, 0), fixed(2, 1) };
    const std::uint64_t srcW = std::uint64_t(source.width);
    const std::uint64_t srcH = std::uint64_t(source.height);
    const int n = bytepp;
    for (int y = 0; y < height; ++y) {
        unsigned char* out = line(y);
        std::int64_t pos[2] = { rowPos[0], rowPos[1] };
        for (int x = 0; x < width; ++x, out += n) {
            // Integer parts taken as unsigned: a negative position lies outside.
            const std::uint64_t sx = std::uint64_t(pos[0] >> 16);
            const std::uint64_t sy = std::uint64_t(pos[1] >> 16);
            // As unsigned values, negative positions become huge, so this one test catches both
            // sides.
            if (sx < srcW && sy < srcH) {
                const unsigned char* in = source.line(int(sy)) + sx * n;
                for (int c = 0; c < n; ++c)
                    out[c] = in[c];
            }
            pos[0] += stepX[0];
            pos[1] += stepX[1];
        }
        // Each row starts from the previous row's start plus the row step, so rounding does not
        // build up across x.
        rowPos[0] += stepY[0];
        rowPos[1] += stepY[1];
    }
}
