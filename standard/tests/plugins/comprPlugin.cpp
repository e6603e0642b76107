// A compression plug-in for the tests of CcomprLib and CcomprAdmin. Compile definitions:
//   COMPR_NAME, COMPR_TAG    the name it gives and the tag of its InitDLL/DeinitDLL records
//   COMPR_TYPE               0 a data compressor, 1 an image compressor
//   COMPR_IMAGE_PAIR         1: a data compressor that also exports the image pair
// Each InitDLL and DeinitDLL appends "init <tag>" or "deinit <tag>" as a line to the file that
// the environment variable TALVOR_COMPR_CALLS names. Compressed bytes are 0xC5 and the input
// bytes XOR 0x5A; compressed images 0xC6, a mode byte, bytes per pixel, 0, width and height
// (32-bit, host order) and the rows without padding. Modes of a decompressed image: 0 correct,
// 1 two bytes per pixel, 2 a scan line shorter than the pixels, 3 one 4 bytes longer than the
// standard length. A first input byte 0xE0 + s makes the call return status s with a 4-byte
// output block; a first byte 0xD0 makes Compress return 5 bytes without a block. comprFixtureLast reports the last level and the last output block.
#include "pluginApi.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#define COMPR_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

int s_lastLevel = -100;
const void* s_lastBlock = nullptr;

void record(const char* what)
{
    if (const char* file = std::getenv("TALVOR_COMPR_CALLS")) {
        if (FILE* out = std::fopen(file, "ae")) {
            std::fprintf(out, "%s %s\n", what, COMPR_TAG);
            std::fclose(out);
        }
    }
}

/// A forced status from the first input byte: allocates the 4-byte block it returns.
bool forced(const TcomprMemMgr* mem, unsigned char first, unsigned char** block, int* status)
{
    if (first < 0xE0 || first > 0xEF)
        return false;
    *status = first - 0xE0;
    *block = mem->allocate(4);
    s_lastBlock = *block;
    if (*status == COMPR_ERR_SYSTEM)
        errno = EIO;
    return true;
}

[[maybe_unused]] int compressBytes(
    const TcomprMemMgr* mem, TcomprData* out, const TcomprData* in, int level)
{
    s_lastLevel = level;
    int status = 0;
    if (forced(mem, in->data[0], &out->data, &status)) {
        out->size = 4;
        return status;
    }
    if (in->data[0] == 0xD0) {
        out->size = 5;
        return COMPR_OK;
    }
    unsigned char* block = mem->allocate(in->size + 1);
    if (block == nullptr)
        return COMPR_ERR_MEMORY;
    block[0] = 0xC5;
    for (std::uint64_t i = 0; i < in->size; ++i)
        block[i + 1] = in->data[i] ^ 0x5A;
    out->data = block;
    out->size = in->size + 1;
    s_lastBlock = block;
    return COMPR_OK;
}

[[maybe_unused]] int decompressBytes(const TcomprMemMgr* mem, TcomprData* out, const TcomprData* in)
{
    int status = 0;
    if (forced(mem, in->data[0], &out->data, &status)) {
        out->size = 4;
        return status;
    }
    if (in->data[0] != 0xC5)
        return COMPR_ERR_DATA;
    unsigned char* block = mem->allocate(in->size - 1);
    if (in->size > 1 && block == nullptr)
        return COMPR_ERR_MEMORY;
    for (std::uint64_t i = 1; i < in->size; ++i)
        block[i - 1] = in->data[i] ^ 0x5A;
    out->data = block;
    out->size = in->size - 1;
    s_lastBlock = block;
    return COMPR_OK;
}

[[maybe_unused]] int compressImage(
    const TcomprMemMgr* mem, TcomprData* out, const TcomprImage* in, int level)
{
    s_lastLevel = level;
    int status = 0;
    if (forced(mem, in->data[0], &out->data, &status)) {
        out->size = 4;
        return status;
    }
    const std::uint64_t row = std::uint64_t(in->width) * std::uint64_t(in->bytesPerPixel);
    const std::uint64_t size = 12 + row * std::uint64_t(in->height);
    unsigned char* block = mem->allocate(size);
    if (block == nullptr)
        return COMPR_ERR_MEMORY;
    block[0] = 0xC6;
    block[1] = 0;
    block[2] = static_cast<unsigned char>(in->bytesPerPixel);
    block[3] = 0;
    std::memcpy(block + 4, &in->width, 4);
    std::memcpy(block + 8, &in->height, 4);
    for (std::int32_t y = 0; y < in->height; ++y)
        std::memcpy(block + 12 + row * std::uint64_t(y),
            in->data + std::uint64_t(y) * std::uint64_t(in->bytesPerLine), row);
    out->data = block;
    out->size = size;
    s_lastBlock = block;
    return COMPR_OK;
}

[[maybe_unused]] int decompressImage(
    const TcomprMemMgr* mem, TcomprImage* out, const TcomprData* in)
{
    int status = 0;
    if (forced(mem, in->data[0], &out->data, &status))
        return status;
    if (in->size < 12 || in->data[0] != 0xC6)
        return COMPR_ERR_DATA;
    const int mode = in->data[1];
    const std::int32_t bpp = in->data[2];
    std::int32_t width, height;
    std::memcpy(&width, in->data + 4, 4);
    std::memcpy(&height, in->data + 8, 4);
    const std::int32_t row = width * bpp;
    if (width <= 0 || height <= 0 || in->size != 12 + std::uint64_t(row) * std::uint64_t(height))
        return COMPR_ERR_DATA;
    std::int32_t line = (row + 3) / 4 * 4;
    if (mode == 2)
        line = row - 1;
    if (mode == 3)
        line += 4;
    const std::uint64_t bytes = std::uint64_t(line) * std::uint64_t(height) + 4;
    unsigned char* block = mem->allocate(bytes);
    if (block == nullptr)
        return COMPR_ERR_MEMORY;
    std::memset(block, 0xA5, bytes);
    for (std::int32_t y = 0; y < height; ++y)
        std::memcpy(block + std::uint64_t(line) * std::uint64_t(y),
            in->data + 12 + std::uint64_t(row) * std::uint64_t(y), std::size_t(row));
    out->width = width;
    out->height = height;
    out->bytesPerLine = line;
    out->bytesPerPixel = mode == 1 ? 2 : bpp;
    out->data = block;
    s_lastBlock = block;
    return COMPR_OK;
}

} // namespace

COMPR_EXPORT int fnComprAPI_InitDLL()
{
    record("init");
    return 0;
}

COMPR_EXPORT int fnComprAPI_DeinitDLL()
{
    record("deinit");
    return 0;
}

COMPR_EXPORT const char* fnComprAPI_GetVersion(int)
{
    return "1.0";
}

COMPR_EXPORT const char* fnComprAPI_GetName(int)
{
    return COMPR_NAME;
}

COMPR_EXPORT const char* fnComprAPI_GetFileFilter(int)
{
    return COMPR_NAME " data (*." COMPR_TAG ")";
}

COMPR_EXPORT int fnComprAPI_GetType()
{
    return COMPR_TYPE;
}

COMPR_EXPORT void comprFixtureLast(int* level, const void** block)
{
    *level = s_lastLevel;
    *block = s_lastBlock;
}

#if COMPR_TYPE == 0
COMPR_EXPORT int fnComprAPI_Compress(
    const TcomprMemMgr* mem, TcomprData* out, const TcomprData* in, int level)
{
    return compressBytes(mem, out, in, level);
}

COMPR_EXPORT int fnComprAPI_Decompress(
    const TcomprMemMgr* mem, TcomprData* out, const TcomprData* in)
{
    return decompressBytes(mem, out, in);
}
#endif

#if COMPR_TYPE != 0 || COMPR_IMAGE_PAIR
COMPR_EXPORT int fnComprAPI_ImgCompress(
    const TcomprMemMgr* mem, TcomprData* out, const TcomprImage* in, int level)
{
    return compressImage(mem, out, in, level);
}

COMPR_EXPORT int fnComprAPI_ImgDecompress(
    const TcomprMemMgr* mem, TcomprImage* out, const TcomprData* in)
{
    return decompressImage(mem, out, in);
}
#endif
