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
/// the picture. RLE8 codes may reach into the padding of a row (up to its scan-line length);
/// what falls there is dropped. Codes that move past the scan line or above the top row fail.
TARKEL_EXPORT int bmpDecode(
    const unsigned char* file, std::size_t size, const TcomprMemMgr* mem, TimageData* rec);
/// Encodes the picture of `rec` as a bottom-up BMP (8-bit gray with the ramp palette, or
/// 24-bit). False for a record that is not 1 or 3 bytes per pixel or not positive in size.
TARKEL_EXPORT bool bmpEncode(const TimageData& rec, CbaseVecN<unsigned char>& out);

/// Writes `rec` as a BMP file through a temporary file and a rename (an old file stays when
/// anything fails); `mem` and `option` are not used. IMGAPI_OK, or IMGAPI_ERR_SYSTEM with
/// `errno` the system's error number of the failed step (ENOSPC for a full disk, EACCES ...),
/// and EINVAL for a record that cannot be written as BMP.
TARKEL_EXPORT int bmpSave(const TcomprMemMgr* mem, const char* file, TimageData* rec, int option);
/// Reads a BMP file (1, 8 or 24 bits, 8 bits also RLE8) through `bmpDecode`. Info headers of
/// 40 bytes or more are read by their own size, the palette following the whole header; the
/// 12-byte header reads its 16-bit fields. IMGAPI_ERR_DATAFORMAT for every failure, also for a
/// file that cannot be read.
TARKEL_EXPORT int bmpLoad(const TcomprMemMgr* mem, const char* file, TimageData* rec);

/// The raw size guess: width, height and bytes per pixel from a byte count; false for none.
TARKEL_EXPORT bool rawGuess(
    std::uint64_t bytes, std::int32_t& width, std::int32_t& height, std::int32_t& bytesPerPixel);

TARKEL_EXPORT int rawSave(const TcomprMemMgr* mem, const char* file, TimageData* rec, int option);
TARKEL_EXPORT int rawLoad(const TcomprMemMgr* mem, const char* file, TimageData* rec);

} // namespace core
