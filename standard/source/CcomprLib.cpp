/*
 * Wraps one compression plug-in library: load binds the library's exported functions into the
 * CcomprAPI pointers, and the accessors and compress/decompress call through those pointers. Every
 * call passes mmgr, so the blocks a plug-in returns come from the core plug-in allocator and are
 * freed through CpluginBlock. Around each call the failed-allocation record is cleared and read
 * back, and errno is captured right after the call; checkCall then turns either one into an
 * exception. Copies share one Tinit, so DeinitDLL runs only once: when the last copy goes, or at
 * unLoad.
 */
#include "CcomprLib.h"

#include "Cimage.h"
#include "CthrowComprLib.h"
#include "memTrackerEntry.h"
#include "pluginMemory.h"

#include <atomic>
#include <cerrno>
#include <cstring>

namespace {

// Caps the length read from a plug-in string, so a string without a terminator is never read past
// 4096 bytes.
constexpr std::size_t maxPluginText = 4096;

std::string pluginText(const char* text)
{
    // A null string from the plug-in reads as empty.
    return text == nullptr ? std::string() : std::string(text, strnlen(text, maxPluginText));
}

template <class F> F bind(const CdynamicLibrary& lib, const char* name)
{
    // Used for required entries. bindIfPresent below is used for optional ones, and a null pointer
    // from it later makes the image compress or decompress throw ERR_IMGNOTIMPL.
    return reinterpret_cast<F>(lib.getProcAddress(name));
}

template <class F> F bindIfPresent(const CdynamicLibrary& lib, const char* name)
{
    return reinterpret_cast<F>(lib.getProcAddressNULL(name));
}

/// After a plug-in call (its status, the system error and the failed allocation taken right
/// after it): raises ERR_MALLOC for a failed allocation, then the status's error.
void checkCall(const std::string& name, int status, int sysError, std::uint64_t failed)
{
    // A failed allocation is reported ahead of the status, whatever the status says. Statuses
    // outside COMPR_ERR_SYSTEM to COMPR_ERR_VERSION count as success.
    if (failed != 0)
        core::throwBadAlloc(std::size_t(failed));
    if (status >= COMPR_ERR_SYSTEM && status <= COMPR_ERR_VERSION) {
        // Restores the system error taken right after the call, which code run since then may have
        // overwritten.
        errno = sysError;
        CthrowComprLib::throwExc(name, static_cast<enComprError>(status));
    }
}

/// Replaces `out` with the `size` bytes of `block` (the block stays the caller's).
void takeBytes(const std::string& name, const TcomprData& block, CbaseVecN<unsigned char>& out)
{
    // A non-zero size with no data is malformed output; a zero size with null data gives an empty
    // result.
    if (block.size > 0 && block.data == nullptr)
        CORE_THROW(CthrowComprLib(name, CthrowComprLib::ERR_DATA, std::c_empty));
    // This can only trigger where size_t is narrower than 64 bits.
    if (block.size > SIZE_MAX)
        core::throwBadAlloc(SIZE_MAX);
    // The copy is built first and then swapped in, so out is unchanged if copying throws.
    CbaseVecN<unsigned char> result(block.data, block.data + std::size_t(block.size));
    out.swap(result);
}

/// Calls a plug-in function that returns a byte block (`call(result)` gives the status) and
/// replaces `out` with the block's bytes; the block is freed on every path.
template <class F>
void callForBytes(const std::string& name, F&& call, CbaseVecN<unsigned char>& out)
{
    TcomprData result { nullptr, 0 };
    // Clears any failed allocation left by earlier code, so only a failure during this call is
    // reported.
    core::takeFailedPluginAllocation();
    const int status = call(result);
    // Read at once, before any other call can change errno.
    const int sysError = errno;
    const std::uint64_t failed = core::takeFailedPluginAllocation();
    // Made before checkCall or takeBytes can throw, so the block is guarded by the time either
    // throws.
    core::CpluginBlock block(result.data);
    checkCall(name, status, sysError, failed);
    takeBytes(name, result, out);
}

int effectiveLevel(int level)
{
    // Level -1 means the default and is passed to the plug-in as 5.
    return level == -1 ? 5 : level;
}

} // namespace

/// The shared record of the copies of one constructed object: DeinitDLL runs once, when the
/// last copy goes or at `unLoad`.
struct CcomprLib::Tinit
{
    explicit Tinit(fnComprAPI_DeinitDLL_t function)
        : deinit(function)
    {
    }
    ~Tinit() { run(); }
    void run()
    {
        // The exchange makes run take effect only once, even when unLoad and the last destructor,
        // or two threads, both call it.
        if (!done.exchange(true) && deinit != nullptr)
            deinit();
    }
    fnComprAPI_DeinitDLL_t deinit;
    std::atomic<bool> done { false };
};

// The allocator pair handed to every plug-in call.
const TcomprMemMgr CcomprLib::mmgr
    = { &CcomprLib::core_memTracker_malloc, &CcomprLib::core_memTracker_free };

unsigned char* CcomprLib::core_memTracker_malloc(std::uint64_t size)
{
    return core::pluginAllocate(size);
}

void CcomprLib::core_memTracker_free(unsigned char* block)
{
    core::pluginFree(block);
}

CcomprLib::CcomprLib(const std::string& file)
{
    // If load throws, no Tinit exists yet, so DeinitDLL is never called for a library whose
    // InitDLL never ran.
    load(file);
    m_init = std::make_shared<Tinit>(DeinitDLL);
    InitDLL(); // the result is not used
}

CcomprLib::CcomprLib(const CcomprLib& other)
    : CdynamicLibrary(other)
    , CcomprAPI(other)
    , m_init(other.m_init)
    , m_internal(other.m_internal)
{
}

CcomprLib& CcomprLib::operator=(const CcomprLib& other)
{
    if (this != &other) {
        // The old record may run DeinitDLL here, while this object still holds its library.
        m_init = other.m_init;
        CcomprAPI::operator=(other);
        m_internal = other.m_internal;
        CdynamicLibrary::operator=(other);
    }
    return *this;
}

CcomprLib::~CcomprLib()
{
    m_init.reset(); // DeinitDLL before the base releases the library
}

bool CcomprLib::isValid() const
{
    return true;
}

void CcomprLib::unLoad()
{
    // DeinitDLL runs before the function pointers are reset to a default CcomprAPI and before the
    // library is released. The accessors and compress/decompress check those pointers for null.
    if (m_init)
        m_init->run();
    CcomprAPI::operator=(CcomprAPI());
    CdynamicLibrary::unLoad();
}

void CcomprLib::load(const std::string& file)
{
    CdynamicLibrary::load(file, std::string());
    // The entries are bound into a local table and assigned only at the end, so a missing required
    // function throws before this object's pointers change.
    CcomprAPI api;
    api.InitDLL = bind<fnComprAPI_InitDLL_t>(*this, "fnComprAPI_InitDLL");
    api.DeinitDLL = bind<fnComprAPI_DeinitDLL_t>(*this, "fnComprAPI_DeinitDLL");
    api.GetVersion = bind<fnComprAPI_GetVersion_t>(*this, "fnComprAPI_GetVersion");
    api.GetName = bind<fnComprAPI_GetName_t>(*this, "fnComprAPI_GetName");
    api.GetFileFilter = bind<fnComprAPI_GetFileFilter_t>(*this, "fnComprAPI_GetFileFilter");
    api.GetType = bind<fnComprAPI_GetType_t>(*this, "fnComprAPI_GetType");
    // GetType is called as soon as it is bound, to choose the required entries. An image plug-in
    // must export the two image functions and leaves Compress and Decompress unset; a data plug-in
    // must export the data functions and may also export the image ones.
    if (api.GetType() != COMPR_TYPE_DATA) {
        api.ImgCompress = bind<fnComprAPI_ImgCompress_t>(*this, "fnComprAPI_ImgCompress");
        api.ImgDecompress = bind<fnComprAPI_ImgDecompress_t>(*this, "fnComprAPI_ImgDecompress");
    } else {
        api.Compress = bind<fnComprAPI_Compress_t>(*this, "fnComprAPI_Compress");
        api.Decompress = bind<fnComprAPI_Decompress_t>(*this, "fnComprAPI_Decompress");
        api.ImgCompress = bindIfPresent<fnComprAPI_ImgCompress_t>(*this, "fnComprAPI_ImgCompress");
        api.ImgDecompress
            = bindIfPresent<fnComprAPI_ImgDecompress_t>(*this, "fnComprAPI_ImgDecompress");
    }
    CcomprAPI::operator=(api);
}

std::string CcomprLib::version() const
{
    // Each text accessor returns an empty string when its function is unbound.
    return GetVersion == nullptr ? std::string() : pluginText(GetVersion(0));
}

std::string CcomprLib::name() const
{
    return GetName == nullptr ? std::string() : pluginText(GetName(0));
}

std::string CcomprLib::filter() const
{
    return GetFileFilter == nullptr ? std::string() : pluginText(GetFileFilter(0));
}

enComprType CcomprLib::type() const
{
    if (GetType == nullptr)
        return COMPR_TYPE_DATA;
    // Every type other than COMPR_TYPE_DATA is reported as COMPR_TYPE_IMAGE, and an unbound
    // GetType counts as data.
    return GetType() == COMPR_TYPE_DATA ? COMPR_TYPE_DATA : COMPR_TYPE_IMAGE;
}

CbaseVecN<unsigned char>& CcomprLib::compress(
    const CbaseVecN<unsigned char>& in, CbaseVecN<unsigned char>& out, int level) const
{
    // The checks run in this order: plug-in kind, then a level from -1 to 9, then empty input.
    // Empty input gives empty output without calling the plug-in.
    if (Compress == nullptr)
        CORE_THROW(CthrowComprLib(name(), CthrowComprLib::ERR_PLUGINTYPE, std::c_empty));
    if (level < -1 || level > 9)
        CORE_THROW(CthrowBase(name(), CthrowBase::ERR_ARG, std::c_empty));
    if (in.empty()) {
        CbaseVecN<unsigned char>().swap(out);
        return out;
    }
    const TcomprData source { const_cast<unsigned char*>(in.data()), in.size() };
    callForBytes(
        name(),
        [&](TcomprData& result) {
            return Compress(&mmgr, &result, &source, effectiveLevel(level));
        },
        out);
    return out;
}

CbaseVecN<unsigned char>& CcomprLib::compress(
    const Cimage& in, CbaseVecN<unsigned char>& out, int level) const
{
    // The kind is checked before out is cleared, so out keeps its contents on ERR_IMGNOTIMPL. An
    // invalid image gives empty output without a call.
    if (ImgCompress == nullptr)
        CORE_THROW(CthrowComprLib(name(), CthrowComprLib::ERR_IMGNOTIMPL, std::c_empty));
    CbaseVecN<unsigned char>().swap(out);
    if (!in.valid())
        return out;
    // The image is described to the plug-in by its width, its height, its scan-line and pixel
    // sizes in bytes, and its first data byte.
    const TcomprImage source { in.width(), in.height(), std::int32_t(in.bytepsl()),
        std::int32_t(in.bytepp()), in.getData().begin() };
    callForBytes(
        name(),
        [&](TcomprData& result) {
            return ImgCompress(&mmgr, &result, &source, effectiveLevel(level));
        },
        out);
    return out;
}

CbaseVecN<unsigned char>& CcomprLib::decompress(
    const CbaseVecN<unsigned char>& in, CbaseVecN<unsigned char>& out) const
{
    // The same checks as compress, minus the level: the wrong plug-in kind throws, and empty input
    // gives empty output.
    if (Decompress == nullptr)
        CORE_THROW(CthrowComprLib(name(), CthrowComprLib::ERR_PLUGINTYPE, std::c_empty));
    if (in.empty()) {
        CbaseVecN<unsigned char>().swap(out);
        return out;
    }
    const TcomprData source { const_cast<unsigned char*>(in.data()), in.size() };
    callForBytes(
        name(), [&](TcomprData& result) { return Decompress(&mmgr, &result, &source); }, out);
    return out;
}

Cimage& CcomprLib::decompress(const CbaseVecN<unsigned char>& in, Cimage& out) const
{
    if (ImgDecompress == nullptr)
        CORE_THROW(CthrowComprLib(name(), CthrowComprLib::ERR_IMGNOTIMPL, std::c_empty));
    out = Cimage();
    if (in.empty())
        return out;
    const TcomprData source { const_cast<unsigned char*>(in.data()), in.size() };
    TcomprImage result;
    // Zeroed so that fields the plug-in leaves unset read as zero and the data pointer as null,
    // which is what CpluginBlock and the check below then see.
    std::memset(&result, 0, sizeof result);
    // Follows the same order as callForBytes: clear the failure record, make the call, take errno
    // and the failure record, then guard the block before checking.
    core::takeFailedPluginAllocation();
    const int status = ImgDecompress(&mmgr, &result, &source);
    const int sysError = errno;
    const std::uint64_t failed = core::takeFailedPluginAllocation();
    core::CpluginBlock block(result.data);
    checkCall(name(), status, sysError, failed);

    // The result is checked before the image takes the buffer over.
    if (!core::adoptPluginPicture(result.width, result.height, result.bytesPerLine,
            result.bytesPerPixel, block, result.data, out))
        CORE_THROW(CthrowComprLib(name(), CthrowComprLib::ERR_DATA, std::c_empty));
    return out;
}
