#pragma once

// The entry points of the built-in BMP and raw formats, with the behaviour the image-format
// plug-ins have (same arguments, records and statuses), and their in-memory codecs.

#include "CbaseVecN.h"
#include "pluginApi.h"
#include "tarkel_0015_export.h"

#include <cstddef>
#include <cstdint>

namespace core {

/// Decodes a BMP file held in memory into `rec` (a buffer from `mem`). Returns IMGAPI_OK or
/// IMGAPI_ERR_DATAFORMAT; on failure nothing is allocated and `rec` is unchanged. Every offset
/// and size of the file is checked before use; nothing is read outside `file` or written outside
/// the picture.
TARKEL_EXPORT int bmpDecode(
    const unsigned char* file, std::size_t size, const TcomprMemMgr* mem, TimageData* rec);
/// Encodes the picture of `rec` as a bottom-up BMP (8-bit gray with the ramp palette, or
/// 24-bit). False for a record that is not 1 or 3 bytes per pixel or not positive in size.
TARKEL_EXPORT bool bmpEncode(const TimageData& rec, CbaseVecN<unsigned char>& out);

TARKEL_EXPORT int bmpSave(const TcomprMemMgr* mem, const char* file, TimageData* rec, int option);
TARKEL_EXPORT int bmpLoad(const TcomprMemMgr* mem, const char* file, TimageData* rec);

/// The raw size guess: width, height and bytes per pixel from a byte count; false for none.
TARKEL_EXPORT bool rawGuess(
    std::uint64_t bytes, std::int32_t& width, std::int32_t& height, std::int32_t& bytesPerPixel);

TARKEL_EXPORT int rawSave(const TcomprMemMgr* mem, const char* file, TimageData* rec, int option);
TARKEL_EXPORT int rawLoad(const TcomprMemMgr* mem, const char* file, TimageData* rec);

} // namespace core
