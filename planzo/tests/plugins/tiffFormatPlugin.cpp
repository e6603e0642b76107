// An image-format plug-in for the tests of the result archives: writes uncompressed baseline
// TIFF (little-endian, one strip; gray as 8-bit minimum-is-black, RGB as 8-bit red, green,
// blue). It does not read.
#include "pluginApi.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <vector>

#define TIFF_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Writes the low 16 bits of `v` as two bytes, low byte first, to match the "II" (little-endian)
// header.
void put16(std::vector<unsigned char>& out, std::uint32_t v)
{
    out.push_back(static_cast<unsigned char>(v & 0xFF));
    out.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}

// Two little-endian halves, low half first, so 0x00000082 becomes 82 00 00 00.
void put32(std::vector<unsigned char>& out, std::uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

/// One IFD entry of a single SHORT (type 3) or LONG (type 4) value.
void entry(
    std::vector<unsigned char>& out, std::uint16_t tag, std::uint16_t type, std::uint32_t value)
{
    // Each entry is 12 bytes: tag, type, a count of 1, then a 4-byte value field.
    put16(out, tag);
    put16(out, type);
    put32(out, 1);
    // A SHORT fills only the first two bytes of the value field, so two zero bytes pad it.
    if (type == 3) {
        put16(out, value);
        put16(out, 0);
    } else {
        put32(out, value);
    }
}

} // namespace

TIFF_EXPORT const char* fnImageAPI_GetVersion(int)
{
    return "1.0";
}

TIFF_EXPORT const char* fnImageAPI_GetName(int)
{
    return "TIFF";
}

TIFF_EXPORT const char* fnImageAPI_GetFileFilter(int)
{
    return "TIFF (*.tif)";
}

TIFF_EXPORT int fnImageAPI_GetType(int)
{
    return 0;
}

TIFF_EXPORT int fnImageAPI_Save(const TcomprMemMgr*, const char* file, TimageData* image, int)
{
    const int channels = image->bytesPerPixel;
    if (channels != 1 && channels != 3)
        return IMGAPI_ERR_DATAFORMAT;
    const std::uint32_t width = std::uint32_t(image->width);
    const std::uint32_t height = std::uint32_t(image->height);
    const std::uint32_t stripBytes = width * height * std::uint32_t(channels);
    // Must equal the number of `entry` calls below, or every offset after the IFD shifts.
    const std::uint16_t entries = 9;
    const std::uint32_t ifd = 8;
    // 8 + 2 + 9 × 12 + 4 = 122, so the strip starts at 130; a 2 × 1 RGB image gives a 136-byte
    // file.
    const std::uint32_t bitsAt = ifd + 2 + entries * 12 + 4; // the three samples' bits (RGB)
    const std::uint32_t stripAt = bitsAt + 8;

    std::vector<unsigned char> out = { 'I', 'I', 42, 0 };
    put32(out, ifd);
    put16(out, entries);
    entry(out, 256, 4, width);
    entry(out, 257, 4, height);
    if (channels == 1) {
        entry(out, 258, 3, 8);
    } else {
        // Three SHORTs need 6 bytes, more than the 4-byte value field, so the entry holds the
        // offset `bitsAt` instead.
        put16(out, 258);
        put16(out, 3);
        put32(out, 3);
        put32(out, bitsAt);
    }
    entry(out, 259, 3, 1); // no compression
    entry(out, 262, 3, channels == 1 ? 1 : 2);
    entry(out, 273, 4, stripAt);
    entry(out, 277, 3, std::uint32_t(channels));
    entry(out, 278, 4, height);
    entry(out, 279, 4, stripBytes);
    put32(out, 0); // no further IFD
    // Written for gray images too, so that `stripAt` stays 130. The zero pads the 6 bytes to 8.
    for (int i = 0; i < 3; ++i)
        put16(out, 8);
    put16(out, 0);
    for (std::uint32_t y = 0; y < height; ++y) {
        // Rows are `bytesPerLine` apart, so any padding at a row's end is left out of the strip.
        const unsigned char* row = image->data + std::size_t(y) * std::size_t(image->bytesPerLine);
        for (std::uint32_t x = 0; x < width; ++x) {
            if (channels == 1) {
                out.push_back(row[x]);
            } else { // blue, green, red in memory
                out.push_back(row[3 * x + 2]);
                out.push_back(row[3 * x + 1]);
                out.push_back(row[3 * x]);
            }
        }
    }
    std::FILE* f = std::fopen(file, "wbe");
    if (!f)
        return IMGAPI_ERR_SYSTEM;
    // `fclose` runs even after a short write; either failure gives IMGAPI_ERR_SYSTEM.
    const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    if (std::fclose(f) != 0 || !ok)
        return IMGAPI_ERR_SYSTEM;
    return IMGAPI_OK;
}

TIFF_EXPORT int fnImageAPI_Load(const TcomprMemMgr*, const char*, TimageData*)
{
    return IMGAPI_ERR_FILETYPE;
}
