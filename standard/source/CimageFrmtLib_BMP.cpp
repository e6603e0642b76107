// The built-in BMP format: reader, writer and its format object.
#include "CimageFrmtLib.h"
#include "CmapFile.h"
#include "imageFormatsBuiltin.h"
#include "platform/PatomicFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace core {

namespace {

constexpr std::int64_t kMaxBytes = 2147483647; // the image size limit

std::uint32_t u16(const unsigned char* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8;
}

std::uint32_t u32(const unsigned char* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16
        | std::uint32_t(p[3]) << 24;
}

void put16(CbaseVecN<unsigned char>& out, std::uint32_t v)
{
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

void put32(CbaseVecN<unsigned char>& out, std::uint32_t v)
{
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

std::int64_t scanLine(std::int64_t width, int bitsPerPixel)
{
    return ((width * bitsPerPixel + 31) / 32) * 4;
}

/// RLE8 from `p` into the zeroed gray picture `pix` (rows of `S` bytes, `w` x `h`), writing
/// from the start of the last row upwards. False for data that would move outside the rows'
/// `S` bytes or above the picture, read past `end`, or has no end code.
bool decodeRle8(const unsigned char* p, const unsigned char* end, unsigned char* pix,
    std::int64_t S, std::int64_t w, std::int64_t h)
{
    // Encoders pad each row up to its S bytes with runs or literals of their own, so codes may
    // reach past the width as long as they stay inside the row; the bytes that fall into the
    // padding are dropped, and the padding of the result stays zero.
    const auto inPicture = [w](std::int64_t x, std::int64_t n) {
        return std::size_t(std::max<std::int64_t>(0, std::min(n, w - x)));
    };
    std::int64_t x = 0, y = h - 1;
    for (;;) {
        if (end - p < 2)
            return false;
        const unsigned a = p[0], b = p[1];
        p += 2;
        if (a > 0) {
            if (y < 0 || x + a > S)
                return false;
            std::memset(pix + y * S + x, int(b), inPicture(x, a));
            x += a;
        } else if (b == 0) {
            x = 0;
            --y;
        } else if (b == 1) {
            return true;
        } else if (b == 2) {
            if (end - p < 2)
                return false;
            x += p[0];
            y -= p[1];
            p += 2;
            if (x > S || y < 0)
                return false;
        } else {
            const std::int64_t skip = b + (b & 1);
            if (end - p < skip || y < 0 || x + b > S)
                return false;
            std::memcpy(pix + y * S + x, p, inPicture(x, b));
            p += skip;
            x += b;
        }
    }
}

} // namespace

int bmpDecode(const unsigned char* f, std::size_t size, const TcomprMemMgr* mem, TimageData* rec)
{
    const std::int64_t n = std::int64_t(size);
    if (n < 54 || f[0] != 'B' || f[1] != 'M')
        return IMGAPI_ERR_DATAFORMAT;
    const std::int64_t D = u32(f + 10);
    const std::uint32_t headerSize = u32(f + 14);
    std::int64_t width, height;
    std::uint32_t bits, compression = 0;
    // Every info header of 40 bytes or more (40, 52, 56, 64, 108, 124) begins with the same
    // 40-byte layout, and the fields after it (colour masks, colour space, the OS/2 extension)
    // change nothing for 1-, 8- and 24-bit pictures; the palette follows the whole header, as
    // the writers of those files put it. So each such header is read by its own size: taking
    // only 40 bytes of a 64-byte header would read the palette 24 bytes early (shifted colours),
    // and reading 108- and 124-byte headers in the short form of 16-bit fields would give a
    // height of 0.
    if (headerSize >= 40) {
        width = std::int32_t(u32(f + 18));
        height = std::int32_t(u32(f + 22));
        bits = u16(f + 28);
        compression = u32(f + 30);
    } else if (headerSize == 12) {
        width = u16(f + 18);
        height = u16(f + 20);
        bits = u16(f + 24);
    } else {
        return IMGAPI_ERR_DATAFORMAT;
    }
    const std::int64_t palette = 14 + std::int64_t(headerSize);
    // Top-down files (negative height) and empty pictures are refused.
    if (width <= 0 || height <= 0 || D >= n)
        return IMGAPI_ERR_DATAFORMAT;
    int bytesPerPixel;
    if (bits == 1 || (bits == 8 && compression <= 1))
        bytesPerPixel = 1;
    else if (bits == 24)
        bytesPerPixel = 3;
    else
        return IMGAPI_ERR_DATAFORMAT;
    const std::int64_t S = scanLine(width, bytesPerPixel * 8);
    if (S > kMaxBytes / height)
        return IMGAPI_ERR_DATAFORMAT;
    const bool rle = bits == 8 && compression == 1;
    const std::int64_t fileLine = bits == 1 ? scanLine(width, 1) : S;
    if (!rle && fileLine > (n - D) / height)
        return IMGAPI_ERR_DATAFORMAT; // rows past the end of the file
    if (bits == 8 && (palette > n || n - palette < 1024))
        return IMGAPI_ERR_DATAFORMAT;

    unsigned char* pix = mem->allocate(std::uint64_t(S * height));
    if (pix == nullptr)
        return IMGAPI_ERR_DATAFORMAT;
    std::memset(pix, 0, std::size_t(S * height));
    bool ok = true;
    if (rle) {
        ok = decodeRle8(f + D, f + n, pix, S, width, height);
    } else {
        for (std::int64_t r = 0; r < height; ++r) {
            const unsigned char* in = f + D + r * fileLine;
            unsigned char* out = pix + (height - 1 - r) * S;
            if (bits != 1) {
                std::memcpy(out, in, std::size_t(S));
                continue;
            }
            for (std::int64_t j = 0; j < width; ++j)
                out[j] = (in[j / 8] >> (7 - j % 8)) & 1 ? 255 : 0;
        }
    }
    if (ok && bits == 8) {
        const unsigned char* pal = f + palette;
        bool ramp = true;
        for (int i = 0; i < 256 && ramp; ++i)
            ramp = pal[4 * i] == i && pal[4 * i + 1] == i && pal[4 * i + 2] == i;
        if (!ramp) {
            const std::int64_t S3 = scanLine(width, 24);
            unsigned char* rgb
                = S3 > kMaxBytes / height ? nullptr : mem->allocate(std::uint64_t(S3 * height));
            if (rgb == nullptr) {
                ok = false;
            } else {
                std::memset(rgb, 0, std::size_t(S3 * height));
                for (std::int64_t y = 0; y < height; ++y)
                    for (std::int64_t x = 0; x < width; ++x) {
                        const unsigned char* e = pal + 4 * pix[y * S + x];
                        std::memcpy(rgb + y * S3 + 3 * x, e, 3);
                    }
                mem->free(pix);
                pix = rgb;
                rec->bytesPerLine = std::int32_t(S3);
                rec->bytesPerPixel = 3;
                rec->width = std::int32_t(width);
                rec->height = std::int32_t(height);
                rec->data = pix;
                return IMGAPI_OK;
            }
        }
    }
    if (!ok) {
        mem->free(pix);
        return IMGAPI_ERR_DATAFORMAT;
    }
    rec->width = std::int32_t(width);
    rec->height = std::int32_t(height);
    rec->bytesPerLine = std::int32_t(S);
    rec->bytesPerPixel = bytesPerPixel;
    rec->data = pix;
    return IMGAPI_OK;
}

bool bmpEncode(const TimageData& rec, CbaseVecN<unsigned char>& out)
{
    if ((rec.bytesPerPixel != 1 && rec.bytesPerPixel != 3) || rec.width <= 0 || rec.height <= 0
        || rec.bytesPerLine < std::int64_t(rec.width) * rec.bytesPerPixel || rec.data == nullptr)
        return false;
    const std::uint32_t S = std::uint32_t(rec.bytesPerLine), H = std::uint32_t(rec.height);
    const std::uint32_t D = rec.bytesPerPixel == 1 ? 1078 : 54;
    if (std::uint64_t(S) * H + D > 0xffffffffu)
        return false;
    out.clear();
    out.reserve(std::size_t(S) * H + D);
    out.push_back('B');
    out.push_back('M');
    put32(out, S * H + D);
    put16(out, 0);
    put16(out, 0);
    put32(out, D);
    put32(out, 40);
    put32(out, std::uint32_t(rec.width));
    put32(out, H);
    put16(out, 1);
    put16(out, std::uint32_t(rec.bytesPerPixel * 8));
    put32(out, 0);
    put32(out, S * H);
    for (int i = 0; i < 4; ++i)
        put32(out, 0);
    if (rec.bytesPerPixel == 1) {
        for (std::uint32_t i = 0; i < 256; ++i)
            put32(out, i | i << 8 | i << 16);
    }
    for (std::int64_t y = rec.height - 1; y >= 0; --y) {
        const unsigned char* row = rec.data + y * S;
        out.insert(out.end(), row, row + S);
    }
    return true;
}

int bmpSave(const TcomprMemMgr*, const char* file, TimageData* rec, int)
{
    CbaseVecN<unsigned char> bytes;
    if (file == nullptr || rec == nullptr || !bmpEncode(*rec, bytes)) {
        errno = EINVAL;
        return IMGAPI_ERR_SYSTEM;
    }
    platform::CatomicFile out(file);
    if (!out.open() || !out.write(bytes.data(), bytes.size()) || !out.commit()) {
        // The system's own error number is kept (a full disk, a missing permission): that is
        // the cause the user has to mend, where EINVAL would only say that something failed.
        // EINVAL is left only for a failure that has no system error behind it.
        errno = out.error() != 0 ? out.error() : EINVAL;
        return IMGAPI_ERR_SYSTEM;
    }
    return IMGAPI_OK;
}

int bmpLoad(const TcomprMemMgr* mem, const char* file, TimageData* rec)
{
    try {
        CbaseVecN<unsigned char> bytes;
        CmapFile::read(file, bytes);
        return bmpDecode(bytes.data(), bytes.size(), mem, rec);
    } catch (...) {
        return IMGAPI_ERR_DATAFORMAT; // no view of the file: status 3, as every other failure
    }
}

} // namespace core

namespace {

extern "C" const char* bmpGetName(int)
{
    return "BMP";
}

extern "C" const char* bmpGetFileFilter(int)
{
    return "Windows Bitmap (*.bmp)";
}

} // namespace

CimageFrmtLib_BMP::CimageFrmtLib_BMP()
    : CimageFrmtLib(&bmpGetName, &bmpGetFileFilter, &core::bmpSave, &core::bmpLoad)
{
    load("bmp.dynlib"); // built-in: loads no file, only derives ".bmp" from the filter
}
