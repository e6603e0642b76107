#include "Cimage_io.h"

#include "CatExitPool.h"
#include "CimageFrmtLib.h"
#include "Clog.h"
#include "CsemThread.h"
#include "CthrowImageFrmtLib.h"
#include "CthrowSystem.h"
#include "Ctools.h"
#include "imageRegistry.h"
#include "memTrackerEntry.h"
#include "platform/PfileStream.h"
#include "pluginMemory.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace {

// The built-in formats, constructed in this order while the library loads: BMP is index 0 of
// the built-in list, raw index 1.
const CimageFrmtLib_BMP s_bmp;
const CimageFrmtLib_RAW s_raw;
const CimageFrmtLib* const s_builtIn[] = { &s_bmp, &s_raw };

constexpr std::size_t textField = sizeof(TimageData::text0);

/// One registered format: the library's path ("" for built-in formats) and the index of the
/// built-in format (-1 for plug-in files).
struct Tentry
{
    std::string path, name, filter, ext;
    int index = -1;
};

struct Tregistry
{
    std::map<std::string, Tentry> byName, byExt;
    /// The format of the most recent lookup, kept loaded until another extension is asked for.
    std::unique_ptr<CimageFrmtLib> cached;
};

/// Guards the registry and the cached library. Never destroyed: the clean-up at exit and
/// threads still running then may take it after the library's statics are gone.
CsemThread& registryLock()
{
    static CsemThread* lock = new CsemThread;
    return *lock;
}
CsemThread& s_lockAtLoad = registryLock(); // created while the library loads

Tregistry* s_registry = nullptr; // guarded by registryLock()
bool s_exitRegistered = false; // guarded by registryLock()

void releaseRegistry()
{
    core::resetImageRegistry();
    std::lock_guard<CsemThread> guard(registryLock());
    s_exitRegistered = false;
}

/// The registry, created with the built-in formats on first use. The caller holds the lock.
Tregistry& registry()
{
    if (s_registry != nullptr)
        return *s_registry;
    auto reg = std::make_unique<Tregistry>();
    for (int i = 0; i < int(sizeof(s_builtIn) / sizeof(s_builtIn[0])); ++i) {
        const CimageFrmtLib& lib = *s_builtIn[i];
        Tentry entry { std::string(), lib.name(), lib.filter(), lib.extension(), i };
        reg->byName.emplace(entry.name, entry);
        reg->byExt.emplace(entry.ext, entry);
    }
    if (!s_exitRegistered)
        s_exitRegistered = core::CatExitPool::atExit(&releaseRegistry, -100);
    s_registry = reg.release();
    return *s_registry;
}

std::string lowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

/// The format of the file's extension, as a copy that shares the cached library's module.
CimageFrmtLib formatFor(const std::string& file)
{
    const std::string ext = Ctools::fsGetFileExt(file);
    if (ext.empty())
        CORE_THROW(CthrowImageFrmtLib(CthrowImageFrmtLib::ERR_ARGEXTNAME, std::c_empty));
    const std::string key = lowerAscii(ext);

    std::lock_guard<CsemThread> guard(registryLock());
    Tregistry& reg = registry();
    if (reg.cached && reg.cached->extension() == key)
        return *reg.cached;
    const auto it = reg.byExt.find(key);
    if (it == reg.byExt.end())
        CORE_THROW(CthrowImageFrmtLib(CthrowImageFrmtLib::ERR_EXTNOTFOUND, std::c_empty) << ext);
    // The new format is made first, so a plug-in that fails to load leaves the cache as it was.
    std::unique_ptr<CimageFrmtLib> next = it->second.index < 0
        ? std::make_unique<CimageFrmtLib>(it->second.path)
        : std::make_unique<CimageFrmtLib>(*s_builtIn[it->second.index]);
    reg.cached = std::move(next);
    return *reg.cached;
}

void putText(char (&field)[textField], const std::string& text, const char* name)
{
    if (text.size() >= textField)
        CORE_THROW(CthrowBase(CthrowBase::ERR_ARG,
                       std::string("Cimage_io::Tinfo::") + name + " is longer than 199 bytes")
            << name);
    std::memcpy(field, text.data(), text.size());
    field[text.size()] = '\0';
}

std::string takeText(const char (&field)[textField])
{
    return std::string(field, strnlen(field, textField));
}

/// After a plug-in call: a failed context allocation (`failed` bytes) raises ERR_MALLOC with its
/// size, then statuses 1 to 3 raise their errors (1 with the system's error `sysError` of the
/// call).
void checkCall(int status, int sysError, std::uint64_t failed)
{
    if (failed != 0)
        core::throwBadAlloc(std::size_t(failed));
    switch (status) {
    case IMGAPI_ERR_SYSTEM: {
        errno = sysError;
        CthrowSystem error;
        CORE_THROW(error);
    }
    case IMGAPI_ERR_FILETYPE:
        CORE_THROW(CthrowImageFrmtLib(CthrowImageFrmtLib::ERR_FILETYPE, std::c_empty));
    case IMGAPI_ERR_DATAFORMAT:
        CORE_THROW(CthrowImageFrmtLib(CthrowImageFrmtLib::ERR_DATAFRMT, std::c_empty));
    default:
        break; // any other value counts as success
    }
}

bool isFailure(int status)
{
    return status >= IMGAPI_ERR_SYSTEM && status <= IMGAPI_ERR_DATAFORMAT;
}

} // namespace

void core::resetImageRegistry()
{
    // The registry and the cached library go after the lock is released: unloading a plug-in
    // runs code of its own, which must not run under the registry lock.
    std::unique_ptr<Tregistry> gone;
    std::lock_guard<CsemThread> guard(registryLock());
    gone.reset(s_registry);
    s_registry = nullptr;
}

void Cimage_io::initialize()
{
    initialize(Ctools::staticData().exePath);
}

void Cimage_io::initialize(const std::string& dir)
{
    {
        std::lock_guard<CsemThread> guard(registryLock());
        registry();
    }
    if (dir.empty())
        return; // no directory given: nothing is loaded from the working directory
    // Absolute now, so a later lookup loads the file that was scanned wherever the working
    // directory has moved meanwhile.
    const std::string absDir = Ctools::fsRelPath2Abs(dir);
    for (const std::string& path : Ctools::fsGetFileList(absDir, "*.so", false)) {
        try {
            // Loads the library and binds the six functions; the object's end unloads it again.
            const CimageFrmtLib lib(path);
            const Tentry entry { path, lib.name(), lib.filter(), lib.extension(), -1 };
            if (entry.ext.empty())
                continue; // the filter names no extension (an Error was logged)
            std::vector<std::string> warnings;
            {
                std::lock_guard<CsemThread> guard(registryLock());
                Tregistry& reg = registry();
                const auto byName = reg.byName.emplace(entry.name, entry);
                if (!byName.second)
                    warnings.push_back("DLL: " + entry.name + " inserted: " + path + " -- "
                        + byName.first->second.path);
                const auto byExt = reg.byExt.emplace(entry.ext, entry);
                if (!byExt.second)
                    warnings.push_back("DLL: Extension " + entry.ext + " inserted: " + path + " -- "
                        + byExt.first->second.path);
            }
            for (const std::string& text : warnings)
                Clog(ClogDefs::LT_WARNING, 300) << text;
        } catch (const std::exception&) {
            // not a plug-in, a missing function, a failed load: the scan goes on
        }
    }
}

void Cimage_io::getPlugins(std::vector<Tformat>& formats)
{
    formats.clear();
    std::lock_guard<CsemThread> guard(registryLock());
    for (const auto& item : registry().byExt)
        formats.push_back(Tformat { item.second.name, item.second.filter, item.second.ext });
}

std::string Cimage_io::getPluginsFilter()
{
    std::string filter;
    std::lock_guard<CsemThread> guard(registryLock());
    const Tregistry& reg = registry();
    if (reg.byExt.empty())
        return filter;
    for (const auto& item : reg.byExt)
        filter += item.second.filter + "|*" + item.second.ext + "|";
    return filter + "|";
}

void Cimage_io::write(const std::string& file, const Cimage& image, int option)
{
    write(file, image, Tinfo(), option);
}

void Cimage_io::write(const std::string& file, const Cimage& image, const Tinfo& info, int option)
{
    TimageData rec;
    std::memset(&rec, 0, sizeof rec);
    putText(rec.text0, info.text0, "text0");
    putText(rec.text1, info.text1, "text1");
    putText(rec.text2, info.text2, "text2");
    putText(rec.text3, info.text3, "text3");
    putText(rec.text4, info.text4, "text4");

    // Formats get scan lines of the standard length (the pixels padded to 4 bytes): a view's
    // picture is written as its deep copy.
    const bool standardLines = image.bytepsl() == (image.bytepl() + 3) / 4 * 4;
    const Cimage picture = image.isSubImg() || !standardLines ? image.copy(true) : image;

    const CimageFrmtLib lib = formatFor(file);
    if (!picture.valid())
        return;
    rec.width = picture.width();
    rec.height = picture.height();
    rec.bytesPerLine = std::int32_t(picture.bytepsl());
    rec.bytesPerPixel = std::int32_t(picture.bytepp());
    rec.data = picture.getData().begin();
    core::takeFailedPluginAllocation();
    const int status = lib.Save(&core::pluginMemMgr(), file.c_str(), &rec, option);
    const int sysError = errno;
    checkCall(status, sysError, core::takeFailedPluginAllocation());
}

Cimage Cimage_io::read(const std::string& file)
{
    Tinfo info;
    return read(file, info);
}

Cimage Cimage_io::read(const std::string& file, Tinfo& info)
{
    const CimageFrmtLib lib = formatFor(file);
    TimageData rec;
    std::memset(&rec, 0, sizeof rec);
    core::takeFailedPluginAllocation();
    const int status = lib.Load(&core::pluginMemMgr(), file.c_str(), &rec);
    const int sysError = errno;
    const std::uint64_t failed = core::takeFailedPluginAllocation();
    core::CpluginBlock buffer(rec.data);

    if (isFailure(status) && failed == 0) {
        platform::CfileStream in(file, std::ios::in);
        if (in.bad())
            CORE_THROW(CthrowImageFrmtLib(CthrowImageFrmtLib::ERR_FILEOPEN, std::c_empty) << file);
        if (!in.good())
            CORE_THROW(CthrowImageFrmtLib(CthrowImageFrmtLib::ERR_FILELOAD, std::c_empty) << file);
    }
    checkCall(status, sysError, failed);

    // What the format returned is checked before the image takes the buffer over.
    Cimage image;
    if (!core::adoptPluginPicture(
            rec.width, rec.height, rec.bytesPerLine, rec.bytesPerPixel, buffer, rec.data, image))
        CORE_THROW(CthrowImageFrmtLib(CthrowImageFrmtLib::ERR_DATAFRMT, std::c_empty));
    if (!image.valid())
        return image; // another pixel type: the empty image, the buffer freed, no texts

    info.text0 = takeText(rec.text0);
    info.text1 = takeText(rec.text1);
    info.text2 = takeText(rec.text2);
    info.text3 = takeText(rec.text3);
    info.text4 = takeText(rec.text4);
    return image;
}
