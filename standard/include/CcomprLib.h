#pragma once

#include "CbaseVecN.h"
#include "CdynamicLibrary.h"
#include "pluginApi.h"
#include "tarkel_0015_export.h"

#include <cstdint>
#include <memory>
#include <string>

class Cimage;

/// The ten entry points of a compression plug-in, in the order InitDLL, DeinitDLL, GetVersion,
/// GetName, GetFileFilter, GetType, Compress, Decompress, ImgCompress, ImgDecompress; null when
/// not bound.
class TARKEL_EXPORT CcomprAPI
{
public:
    fnComprAPI_InitDLL_t InitDLL = nullptr;
    fnComprAPI_DeinitDLL_t DeinitDLL = nullptr;
    fnComprAPI_GetVersion_t GetVersion = nullptr;
    fnComprAPI_GetName_t GetName = nullptr;
    fnComprAPI_GetFileFilter_t GetFileFilter = nullptr;
    fnComprAPI_GetType_t GetType = nullptr;
    fnComprAPI_Compress_t Compress = nullptr;
    fnComprAPI_Decompress_t Decompress = nullptr;
    fnComprAPI_ImgCompress_t ImgCompress = nullptr;
    fnComprAPI_ImgDecompress_t ImgDecompress = nullptr;
};

/// One compression plug-in: a library exporting the "fnComprAPI_*" functions, which compresses
/// byte blocks (data compressors, type 0, optionally images too) or images (image compressors).
///
/// The constructor loads the file, binds the functions and calls InitDLL; DeinitDLL runs once,
/// when the last copy of the object goes (or at `unLoad`), before the library is released.
/// Results come back in blocks the plug-in allocated through the allocation context `mmgr`;
/// images take them over, byte vectors receive a copy (a standard vector cannot adopt a
/// block), and every block is freed on every path. Statuses 1 to 6 raise their errors
/// (`CthrowComprLib::throwExc`); a failed allocation of the plug-in raises CthrowBase
/// ERR_MALLOC after its call. Calls take no lock: a plug-in used from several threads must be
/// safe for it.
class TARKEL_EXPORT CcomprLib : public CdynamicLibrary, public CcomprAPI
{
public:
    /// Loads `file` (`CdynamicLibrary::load(file, "")`), binds InitDLL, DeinitDLL, GetVersion,
    /// GetName, GetFileFilter and GetType, then the pair the type needs (image compressors
    /// ImgCompress and ImgDecompress; data compressors Compress and Decompress, and the image
    /// pair when both are exported), then calls InitDLL. Loader errors pass through.
    explicit CcomprLib(const std::string& file);
    /// Shares the library, the flag and the entry points.
    CcomprLib(const CcomprLib& other);
    CcomprLib& operator=(const CcomprLib& other);
    ~CcomprLib() override;

    /// Always true.
    bool isValid() const override;
    using CdynamicLibrary::load;
    /// Runs DeinitDLL (when not yet run for this library), then frees it for every copy.
    void unLoad() override;

    std::string version() const;
    std::string name() const;
    std::string filter() const;
    enComprType type() const;

    /// Compresses `in` into `out` at `level` (-1 to 9; -1 means 5). An empty `in` empties
    /// `out`. Throws `CthrowComprLib::ERR_PLUGINTYPE` for an image compressor and CthrowBase
    /// ERR_ARG for another level, both named after the plug-in.
    CbaseVecN<unsigned char>& compress(
        const CbaseVecN<unsigned char>& in, CbaseVecN<unsigned char>& out, int level) const;
    /// Compresses the picture of `in` (level -1 means 5; no range check). An empty image
    /// empties `out`. Throws `ERR_IMGNOTIMPL` when the plug-in has no image functions.
    CbaseVecN<unsigned char>& compress(
        const Cimage& in, CbaseVecN<unsigned char>& out, int level) const;
    /// Decompresses `in` into `out`; an empty `in` empties `out`. `ERR_PLUGINTYPE` for an image
    /// compressor.
    CbaseVecN<unsigned char>& decompress(
        const CbaseVecN<unsigned char>& in, CbaseVecN<unsigned char>& out) const;
    /// Decompresses `in` into an image that takes the plug-in's buffer over. `out` is empty for
    /// an empty `in` and for a result of another pixel type than gray or RGB; an unusable
    /// result (size, scan-line length, null buffer) raises `ERR_DATA`. `ERR_IMGNOTIMPL` when the
    /// plug-in has no image functions.
    Cimage& decompress(const CbaseVecN<unsigned char>& in, Cimage& out) const;

    /// Compress is bound.
    bool implBinaryData() const { return Compress != nullptr; }
    /// ImgCompress is bound.
    bool implImageData() const { return ImgCompress != nullptr; }
    void setInternal() { m_internal = true; }
    bool isInternal() const { return m_internal; }

    /// The allocation context's functions: blocks from the memory tracker. `malloc` returns
    /// null for size 0 and, without throwing, when memory runs out (the size is remembered for
    /// the calling thread and raised as ERR_MALLOC after the plug-in call).
    static unsigned char* core_memTracker_malloc(std::uint64_t size);
    static void core_memTracker_free(unsigned char* block);
    /// The allocation context handed to every plug-in call.
    static const TcomprMemMgr mmgr;

private:
    struct Tinit;

    void load(const std::string& file);

    std::shared_ptr<Tinit> m_init;
    bool m_internal = false;
};
