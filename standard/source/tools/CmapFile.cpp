#include "CmapFile.h"

#include "Clog.h"
#include "Ctools.h"
#include "platform/PatomicFile.h"
#include "platform/PmappedFile.h"
#include "platform/Psystem.h"

#include <atomic>
#include <boost/numeric/conversion/cast.hpp>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

CORE_THROW_DEFINE(CmapFile::Cthrow, Cthrow, CthrowBase)

const CbaseTransl::TtabTransl CmapFile::Cthrow::errStr[] = {
    { 24, "CmapFile::Cthrow::ERR_PARAMETER",
        "Filemapping fehlgeschlagen, ungültiger Parameter '%0'." },
    { 25, "CmapFile::Cthrow::ERR_NOT_SUPPORTED", "Funktionsaufruf '%0' wird nicht unterstützt." },
    { 26, "CmapFile::Cthrow::ERR_NOT_OPEN", "Kein Filemapping-Objekt geöffnet." },
    { 27, "CmapFile::Cthrow::ERR_FILE_MAP", "Filemapping fehlgeschlagen." }, { 0, nullptr, nullptr }
};

namespace {

std::atomic<std::uint32_t> s_granularity { 0 };

// A file or resource error of the base table, naming the file, with the system's text.
CthrowBase fileError(int id, const std::string& file, int error)
{
    return CthrowBase(id, platform::errorText(error)) << file;
}

std::uint32_t roundDown(std::uint32_t value, std::uint32_t unit)
{
    return value - value % unit;
}

} // namespace

CmapFile::CmapFile() = default;

CmapFile::CmapFile(const std::string& file, enMode mode, std::uint32_t size, std::uint64_t mapOffs)
    : CmapFile(file, mode, size, mapOffs, 0)
{
}

CmapFile::CmapFile(const std::string& file, enMode mode, std::uint32_t size, std::uint64_t mapOffs,
    std::uint64_t fileSize, const std::string& name)
{
    try {
        map(file, mode, size, mapOffs, fileSize, name);
    } catch (...) {
        // No destructor runs for an object whose constructor failed: undo the open here.
        abandon();
        throw;
    }
}

CmapFile::~CmapFile()
{
    try {
        unmap();
    } catch (const CthrowBase& ex) {
        logWarning(ex);
    }
}

void CmapFile::map(const std::string& file, enMode mode, std::uint32_t size, std::uint64_t mapOffs)
{
    map(file, mode, size, mapOffs, 0);
}

void CmapFile::map(const std::string& file, enMode mode, std::uint32_t size, std::uint64_t mapOffs,
    std::uint64_t fileSize, const std::string& name)
{
    unmap();
    if (file.empty())
        return;
    const std::string& shown = name.empty() ? file : name;
    if (mode == MODE_WRITE)
        mapWrite(file, size, mapOffs, fileSize, shown);
    else
        mapRead(file, mode, fileSize, shown);
    // Open without a view until this succeeds.
    map(size, mapOffs);
}

void CmapFile::mapWrite(const std::string& file, std::uint32_t size, std::uint64_t mapOffs,
    std::uint64_t fileSize, const std::string& name)
{
    if (fileSize == 0) {
        if (mapOffs != 0)
            CORE_THROW(Cthrow(Cthrow::ERR_PARAMETER, std::c_empty) << "mapOffs");
        fileSize = size;
    }
    platform::TmappedFile* handle = nullptr;
    if (const int error = platform::mapFileOpen(file, platform::TmapAccess::write, handle))
        CORE_THROW(fileError(CthrowBase::ERR_FILECREAT, name, error));

    if (fileSize != 0) {
        if (const int error = platform::mapFileReserve(handle, fileSize)) {
            platform::mapFileAbandon(handle);
            CORE_THROW(fileError(CthrowBase::ERR_FILECREAT, name, error));
        }
    } else {
        // No size at all: try half the free space (at most defMaxSize), halving on failure.
        const std::uint64_t available = szAvailable(file);
        std::uint64_t trial = available >= defMaxSize ? defMaxSize : available / 2;
        int error = ENOSPC;
        for (; trial >= defMinSize; trial /= 2) {
            error = platform::mapFileReserve(handle, trial);
            if (error == 0)
                break;
        }
        if (trial < defMinSize) {
            platform::mapFileAbandon(handle);
            CORE_THROW(fileError(CthrowBase::ERR_FILECREAT, name, error));
        }
        fileSize = trial;
    }
    adopt(handle, MODE_WRITE, fileSize, name);
}

void CmapFile::mapRead(
    const std::string& file, enMode mode, std::uint64_t fileSize, const std::string& name)
{
    if (mode != MODE_READ)
        CORE_THROW(Cthrow(Cthrow::ERR_PARAMETER, std::c_empty) << "mode");
    if (fileSize != 0)
        CORE_THROW(Cthrow(Cthrow::ERR_PARAMETER, std::c_empty) << "fileSize");
    platform::TmappedFile* handle = nullptr;
    if (const int error = platform::mapFileOpen(file, platform::TmapAccess::read, handle))
        CORE_THROW(fileError(CthrowBase::ERR_FILEOPEN, name, error));
    std::uint64_t size = 0;
    if (const int error = platform::mapFileSize(handle, size)) {
        platform::mapFileAbandon(handle);
        CORE_THROW(fileError(CthrowBase::ERR_FILELOAD, name, error));
    }
    adopt(handle, MODE_READ, size, name);
}

void CmapFile::adopt(
    platform::TmappedFile* handle, enMode mode, std::uint64_t mapSize, const std::string& file)
{
    m_file = handle;
    m_mode = mode;
    m_mapSize = mapSize;
    m_fileSize = mapSize;
    m_name = file;
}

void CmapFile::map(std::uint32_t size, std::uint64_t mapOffs)
{
    if (!m_file)
        CORE_THROW(Cthrow(Cthrow::ERR_NOT_OPEN, std::c_empty));
    if (mapOffs != 0 && (mapOffs >= m_fileSize || mapOffs % granularity() != 0))
        CORE_THROW(Cthrow(Cthrow::ERR_PARAMETER, std::c_empty) << "mapOffs");
    const std::uint64_t rest = m_fileSize - mapOffs;
    const std::uint64_t viewSize = size != 0 && size < rest ? size : rest;
    if (viewSize > std::numeric_limits<std::uint32_t>::max())
        CORE_THROW(CthrowBase(CthrowBase::ERR_BUFFSZ, std::c_empty));

    unmapView();
    // An empty file has nothing to map; the system refuses a view of 0 bytes.
    if (viewSize == 0)
        return;
    // A view past the mapped bytes would fault on access; the mapping never grows by itself.
    int error = EINVAL;
    void* view = nullptr;
    if (mapOffs + viewSize <= m_mapSize)
        error = platform::mapView(m_file, mapOffs, static_cast<std::size_t>(viewSize), view);
    if (error != 0)
        CORE_THROW(Cthrow(Cthrow::ERR_FILE_MAP, platform::errorText(error)));
    m_view = static_cast<unsigned char*>(view);
    m_viewSize = static_cast<std::uint32_t>(viewSize);
}

void CmapFile::logWarning(const CthrowBase& ex)
{
    Clog(ClogDefs::LT_WARNING, 300) << ex.getExtErrStr(false);
}

void CmapFile::unmapView()
{
    if (m_view) {
        // The damage is known only while the view exists: it is kept for the open file.
        if (platform::viewDamaged(m_view))
            m_damaged = true;
        platform::unmapView(m_view, m_viewSize);
    }
    m_view = nullptr;
    m_viewSize = 0;
}

void CmapFile::abandon()
{
    unmapView();
    platform::mapFileAbandon(m_file);
    m_file = nullptr;
    m_mode = MODE_NONE;
    m_fileSize = 0;
    m_mapSize = 0;
    m_name.clear();
    m_damaged = false;
}

void CmapFile::unmap()
{
    unmapView();
    int error = 0;
    if (m_file) {
        if (m_mode == MODE_WRITE)
            error = platform::mapFileResize(m_file, m_fileSize);
        const int closeError = platform::mapFileClose(m_file);
        if (error == 0)
            error = closeError;
    }
    const std::string name = std::move(m_name);
    m_file = nullptr;
    m_mode = MODE_NONE;
    m_fileSize = 0;
    m_mapSize = 0;
    m_name.clear();
    m_damaged = false;
    if (error != 0)
        CORE_THROW(fileError(CthrowBase::ERR_FILESAVE, name, error));
}

void CmapFile::setFileSize(std::uint64_t size)
{
    if (m_mode != MODE_WRITE)
        CORE_THROW(Cthrow(Cthrow::ERR_NOT_SUPPORTED, std::c_empty) << "setFileSize()");
    m_fileSize = size;
}

bool CmapFile::damaged() const
{
    if (m_mode != MODE_READ)
        return false;
    // A page beyond the new end was touched, or the file changed where no fault shows it (its
    // last page, or a copy over it that restored the size).
    return m_damaged || (m_view && platform::viewDamaged(m_view))
        || platform::mapFileChanged(m_file);
}

void CmapFile::checkIntact() const
{
    if (damaged())
        CORE_THROW(fileError(CthrowBase::ERR_FILELOAD, m_name, EIO));
}

bool CmapFile::isOpen() const
{
    return m_file != nullptr;
}

std::uint32_t CmapFile::granularity()
{
    std::uint32_t value = s_granularity.load(std::memory_order_relaxed);
    if (value == 0) {
        value = static_cast<std::uint32_t>(platform::pageSize());
        s_granularity.store(value, std::memory_order_relaxed);
    }
    return value;
}

std::uint64_t CmapFile::szAvailable(const std::string& path)
{
    std::string dir = Ctools::fsPathFromName(path);
    if (dir.empty())
        dir = ".";
    std::uint64_t bytes = 0;
    if (platform::freeDiskSpace(dir, bytes) != 0)
        return defMaxSize;
    return bytes;
}

namespace {

// Copies the file into `data` through views of `window` bytes. False when any step fails.
bool readWindows(const std::string& file, CbaseVecN<unsigned char>& data, std::uint32_t window)
{
    try {
        CmapFile map(file, CmapFile::MODE_READ, window, 0);
        if (map.fileSize() < data.size())
            return false;
        for (std::size_t offset = 0; offset < data.size(); offset += window) {
            if (offset != 0)
                map.map(window, offset);
            const std::size_t wanted = std::min<std::size_t>(window, data.size() - offset);
            if (map.size() < wanted)
                return false;
            std::memcpy(data.data() + offset, map.rptr(), wanted);
        }
        // A file shortened meanwhile fails here and then in the buffered read.
        return !map.damaged();
    } catch (const CthrowBase&) {
        return false;
    }
}

void readBuffered(const std::string& file, CbaseVecN<unsigned char>& data)
{
    // "e": opened with close-on-exec, so a program started meanwhile does not inherit it.
    std::FILE* in = std::fopen(file.c_str(), "rbe");
    if (!in)
        CORE_THROW(fileError(CthrowBase::ERR_FILELOAD, file, errno));
    const std::size_t got = std::fread(data.data(), 1, data.size(), in);
    const int error = std::ferror(in) ? errno : 0;
    std::fclose(in);
    // Fewer bytes than the size asked before: the file shrank or could not be read.
    if (got != data.size())
        CORE_THROW(fileError(CthrowBase::ERR_FILELOAD, file, error));
}

} // namespace

void CmapFile::read(const std::string& file, CbaseVecN<unsigned char>& data)
{
    const std::uint64_t fileSize = Ctools::fsGetFileSize(file, true);
    data.assign(boost::numeric_cast<std::uint32_t>(fileSize), 0);
    if (data.empty())
        return;

    bool shortened = false;
    try {
        CmapFile map(file, MODE_READ, 0, 0);
        if (map.size() < data.size())
            CORE_THROW(CthrowBase(CthrowBase::ERR_FILELOAD, std::c_empty) << file);
        std::memcpy(data.data(), map.rptr(), data.size());
        shortened = map.damaged();
        if (!shortened)
            return;
    } catch (const CthrowBase& ex) {
        logWarning(ex);
    }
    // The file shrank while it was copied: reading it again would give yet another state.
    if (shortened)
        CORE_THROW(fileError(CthrowBase::ERR_FILELOAD, file, EIO));
    // Address space may be short: copy in windows, halving them after any failure.
    const std::uint32_t unit = granularity();
    for (std::uint32_t window = roundDown(defMaxSize, unit); window >= defMinSize;
         window = roundDown(window / 2, unit)) {
        if (readWindows(file, data, window))
            return;
    }
    readBuffered(file, data);
}

namespace {

void writeBuffered(
    const std::string& path, const unsigned char* data, std::size_t size, const std::string& file)
{
    // "e": opened with close-on-exec, as every file of the library.
    std::FILE* out = std::fopen(path.c_str(), "wbe");
    if (!out)
        CORE_THROW(fileError(CthrowBase::ERR_FILESAVE, file, errno));
    const std::size_t put = size != 0 ? std::fwrite(data, 1, size, out) : 0;
    int error = put != size ? errno : 0;
    if (std::fclose(out) != 0 && error == 0)
        error = errno != 0 ? errno : EIO;
    if (put != size || error != 0)
        CORE_THROW(fileError(CthrowBase::ERR_FILESAVE, file, error));
}

} // namespace

void CmapFile::write(const std::string& file, const CbaseVecN<unsigned char>& data)
{
    if (data.empty())
        return;
    writeWhole(file, data.data(), data.size());
}

void CmapFile::writeWhole(const std::string& file, const unsigned char* data, std::size_t size)
{
    // The bytes go to a temporary file beside the target, which replaces it only when complete.
    platform::CatomicFile target(file);
    // The mapping gets the data's size, the buffered fallback opens the file emptied; without
    // data nothing opens it by name, and `commit` empties it.
    if (!target.open()
        || (size != 0 && !target.handOverByName(platform::CatomicFile::TbyName::sizes)))
        CORE_THROW(fileError(CthrowBase::ERR_FILESAVE, file, target.error()));
    try {
        if (size != 0) {
            CmapFile map(target.tempPath(), MODE_WRITE, 0, 0, size, file);
            std::memcpy(map.wptr(), data, size);
            map.unmap();
        }
    } catch (const CthrowBase& ex) {
        logWarning(ex);
        writeBuffered(target.tempPath(), data, size, file);
    }
    if (!target.commit())
        CORE_THROW(fileError(CthrowBase::ERR_FILESAVE, file, target.error()));
}
