// The built-in raw format: headerless scan lines whose byte count tells the picture's size.
#include "CimageFrmtLib.h"
#include "imageFormatsBuiltin.h"
#include "platform/PatomicFile.h"
#include "platform/PfileStream.h"

#include <cerrno>
#include <cmath>
#include <cstring>

namespace core {

namespace {

// One size the reader recognises from the byte count alone.
struct TknownSize
{
    std::uint64_t bytes;
    std::int32_t width, height, bytesPerPixel;
};

// Searched in order before any ratio is tried; in every entry the count is width times height
// times bytes per pixel, 320 * 240 * 1 = 76800 for the first and 640 * 480 * 3 = 921600 for the
// first RGB one.
const TknownSize s_known[]
    = { { 76800, 320, 240, 1 }, { 131072, 512, 256, 1 }, { 262144, 512, 512, 1 },
          { 307200, 640, 480, 1 }, { 348160, 680, 512, 1 }, { 363968, 752, 484, 1 },
          { 437664, 752, 582, 1 }, { 440832, 768, 574, 1 }, { 442368, 768, 576, 1 },
          { 443904, 768, 578, 1 }, { 921600, 640, 480, 3 }, { 1044480, 680, 512, 3 },
          { 1091904, 752, 484, 3 }, { 1310720, 1280, 1024, 1 }, { 1312992, 752, 582, 3 },
          { 1321488, 1288, 1026, 1 }, { 1322496, 768, 574, 3 }, { 1327104, 768, 576, 3 },
          { 1331712, 768, 578, 3 }, { 3932160, 1280, 1024, 3 }, { 3964464, 1288, 1026, 3 } };

struct Tratio
{
    double f;
    int bytesPerPixel;
};

// Shapes tried when no listed size matches. For gray f is w / h, so N * f = w * w; for RGB N = 3 *
// w * h, so f is (w / h) / 3, and 0.5, 4/9 and 5/12 are the same 3:2, 4:3 and 5:4 as the gray
// rows.
const Tratio s_ratios[] = { { 1.5, 1 }, { 1.3333333333333333, 1 }, { 1.25, 1 }, { 0.5, 3 },
    { 0.4444444444444444, 3 }, { 0.4166666666666667, 3 } };

// Row bytes rounded up to a multiple of 4: width 3 at one byte per pixel gives 4.
std::int64_t scanLine(std::int64_t width, int bytesPerPixel)
{
    return ((width * bytesPerPixel * 8 + 31) / 32) * 4;
}

} // namespace

// The first listed size or ratio that yields a whole positive width and height wins; on false the
// outputs are left untouched. Example: 6 bytes match no listed size, and f = 1.5 gives w = sqrt(9)
// = 3 and h = 6 / 3 = 2, a gray picture.
bool rawGuess(
    std::uint64_t bytes, std::int32_t& width, std::int32_t& height, std::int32_t& bytesPerPixel)
{
    for (const TknownSize& k : s_known) {
        if (k.bytes == bytes) {
            width = k.width;
            height = k.height;
            bytesPerPixel = k.bytesPerPixel;
            return true;
        }
    }
    const double N = double(bytes);
    for (const Tratio& r : s_ratios) {
        const double w = std::sqrt(N * r.f);
        if (w < 1.0 || w != std::floor(w))
            continue;
        const double h = N / (r.bytesPerPixel == 1 ? w : 3.0 * w);
        // Both sides must be whole and fit an int32 before they are stored.
        if (h < 1.0 || h != std::floor(h) || w > 2147483647.0 || h > 2147483647.0)
            continue;
        width = std::int32_t(w);
        height = std::int32_t(h);
        bytesPerPixel = r.bytesPerPixel;
        return true;
    }
    return false;
}

// The size comes from seeking to the end. Only a failed open returns the system status, with errno
// taken from the stream; every other failure is a data format error.
int rawLoad(const TcomprMemMgr* mem, const char* file, TimageData* rec)
{
    platform::CfileStream in(file, std::ios::in);
    if (!in.is_open()) {
        errno = in.error();
        return IMGAPI_ERR_SYSTEM;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    std::int32_t w, h, bpp;
    if (size < 0 || !rawGuess(std::uint64_t(size), w, h, bpp))
        return IMGAPI_ERR_DATAFORMAT;
    // S * h never falls below the byte count the guess came from, so only rows of w * bpp bytes
    // that are already a multiple of 4 pass: the 3 x 2 gray guess gives 4 * 2 = 8 > 6 and is
    // refused.
    const std::int64_t S = scanLine(w, bpp);
    // The guess may ask for more than the file holds (padded scan lines): refused before
    // anything is allocated.
    if (S * h > size)
        return IMGAPI_ERR_DATAFORMAT;
    unsigned char* pix = mem->allocate(std::uint64_t(S * h));
    if (pix == nullptr)
        return IMGAPI_ERR_DATAFORMAT;
    // Rewound before the read, which must deliver all S * h bytes; a short read frees the buffer
    // again.
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(pix), std::streamsize(S * h))) {
        mem->free(pix);
        return IMGAPI_ERR_DATAFORMAT;
    }
    rec->width = w;
    rec->height = h;
    rec->bytesPerLine = std::int32_t(S);
    rec->bytesPerPixel = bpp;
    rec->data = pix;
    return IMGAPI_OK;
}

// The option and the memory manager are unused. Only bytesPerLine * height enters the size check,
// never width or bytesPerPixel. A failed open returns the system status with errno set, EINVAL
// when the file reports none; a failed write or commit returns a data format error.
int rawSave(const TcomprMemMgr*, const char* file, TimageData* rec, int)
{
    if (rec == nullptr || rec->data == nullptr || rec->height <= 0 || rec->bytesPerLine <= 0)
        return IMGAPI_ERR_DATAFORMAT;
    const std::uint64_t bytes = std::uint64_t(rec->bytesPerLine) * std::uint64_t(rec->height);
    std::int32_t w, h, bpp;
    if (!rawGuess(bytes, w, h, bpp))
        return IMGAPI_ERR_DATAFORMAT; // only sizes the reader recognises are written
    platform::CatomicFile out(file);
    if (!out.open()) {
        errno = out.error() != 0 ? out.error() : EINVAL;
        return IMGAPI_ERR_SYSTEM;
    }
    if (!out.write(rec->data, std::size_t(bytes)) || !out.commit())
        return IMGAPI_ERR_DATAFORMAT;
    return IMGAPI_OK;
}

} // namespace core

namespace {

// The int argument is ignored, as in the filter function below.
extern "C" const char* rawGetName(int)
{
    return "RAW";
}

// The text inside "(*" and ")" is what load turns into the format's extension.
extern "C" const char* rawGetFileFilter(int)
{
    return "raw (*.raw)";
}

} // namespace

CimageFrmtLib_RAW::CimageFrmtLib_RAW()
    : CimageFrmtLib(&rawGetName, &rawGetFileFilter, &core::rawSave, &core::rawLoad)
{
    load("raw.dynlib"); // built-in: loads no file, only derives ".raw" from the filter
}
