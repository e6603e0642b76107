// An image-format plug-in for the tests of Cimage_io. Its name, filter and behaviour are compile
// definitions:
//   TEST_FORMAT_NAME, TEST_FORMAT_FILTER   what GetName and GetFileFilter return
//   TEST_FORMAT_VARIANT                    0 a correct format; 1 Load returns 2 bytes per pixel;
//                                          2 a scan-line length below the pixels; 3 one 4 bytes
//                                          above the standard length; 4 Load asks for 2^62 bytes
// File layout: "TSTI", width, height, bytes per pixel (32-bit, host order), the five 200-byte
// texts, then the rows without padding. A name containing "status<N>" makes Save (after writing)
// and Load (after filling the record, buffer included) return N.
#include "pluginApi.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifndef TEST_FORMAT_VARIANT
#define TEST_FORMAT_VARIANT 0
#endif

#define TEST_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

/// The status a file name forces, or -1.
int forcedStatus(const char* file)
{
    const char* at = std::strstr(file, "status");
    if (at == nullptr)
        return -1;
    return std::atoi(at + 6);
}

int finish(const char* file, int status, int sysError)
{
    const int forced = forcedStatus(file);
    if (forced < 0)
        return status;
    if (forced == IMGAPI_ERR_SYSTEM)
        errno = sysError;
    return forced;
}

} // namespace

TEST_EXPORT const char* fnImageAPI_GetVersion(int)
{
    return "1.0";
}

TEST_EXPORT const char* fnImageAPI_GetName(int)
{
    return TEST_FORMAT_NAME;
}

TEST_EXPORT const char* fnImageAPI_GetFileFilter(int)
{
    return TEST_FORMAT_FILTER;
}

TEST_EXPORT int fnImageAPI_GetType(int)
{
    return 0;
}

TEST_EXPORT int fnImageAPI_Save(const TcomprMemMgr*, const char* file, TimageData* image, int)
{
    FILE* out = std::fopen(file, "wbe");
    if (out == nullptr)
        return IMGAPI_ERR_SYSTEM;
    const std::int32_t head[3] = { image->width, image->height, image->bytesPerPixel };
    bool ok = std::fwrite("TSTI", 1, 4, out) == 4 && std::fwrite(head, sizeof head, 1, out) == 1
        && std::fwrite(image->text0, 1000, 1, out) == 1;
    const std::size_t rowBytes = std::size_t(image->width) * std::size_t(image->bytesPerPixel);
    for (std::int32_t y = 0; ok && y < image->height; ++y)
        ok = std::fwrite(
                 image->data + std::size_t(y) * std::size_t(image->bytesPerLine), 1, rowBytes, out)
            == rowBytes;
    ok = std::fclose(out) == 0 && ok;
    return finish(file, ok ? IMGAPI_OK : IMGAPI_ERR_SYSTEM, ENOSPC);
}

TEST_EXPORT int fnImageAPI_Load(const TcomprMemMgr* mem, const char* file, TimageData* image)
{
    FILE* in = std::fopen(file, "rbe");
    if (in == nullptr)
        return IMGAPI_ERR_SYSTEM;
    char magic[4];
    std::int32_t head[3];
    TimageData texts;
    if (std::fread(magic, 4, 1, in) != 1 || std::memcmp(magic, "TSTI", 4) != 0
        || std::fread(head, sizeof head, 1, in) != 1 || std::fread(texts.text0, 1000, 1, in) != 1
        || head[0] <= 0 || head[1] <= 0 || head[0] > 10000 || head[1] > 10000
        || (head[2] != 1 && head[2] != 3)) {
        std::fclose(in);
        return IMGAPI_ERR_FILETYPE;
    }
    if (TEST_FORMAT_VARIANT == 4) {
        std::fclose(in);
        unsigned char* huge = mem->allocate(std::uint64_t(1) << 62);
        if (huge != nullptr)
            mem->free(huge);
        return IMGAPI_ERR_DATAFORMAT;
    }
    const std::int32_t rowBytes = head[0] * head[2];
    std::int32_t line = (rowBytes + 3) / 4 * 4;
    if (TEST_FORMAT_VARIANT == 2)
        line = rowBytes - 1;
    if (TEST_FORMAT_VARIANT == 3)
        line += 4;
    const std::size_t bytes = std::size_t(line) * std::size_t(head[1]) + 4;
    unsigned char* pixels = mem->allocate(bytes);
    if (pixels == nullptr) {
        std::fclose(in);
        return IMGAPI_ERR_SYSTEM;
    }
    std::memset(pixels, 0xA5, bytes);
    bool ok = true;
    for (std::int32_t y = 0; ok && y < head[1]; ++y)
        ok = std::fread(pixels + std::size_t(y) * std::size_t(line), 1, std::size_t(rowBytes), in)
            == std::size_t(rowBytes);
    std::fclose(in);
    std::memcpy(image->text0, texts.text0, 1000);
    image->width = head[0];
    image->height = head[1];
    image->bytesPerLine = line;
    image->bytesPerPixel = TEST_FORMAT_VARIANT == 1 ? 2 : head[2];
    image->data = pixels;
    return finish(file, ok ? IMGAPI_OK : IMGAPI_ERR_DATAFORMAT, EACCES);
}
