#pragma once

#include "CbaseVecN.h"
#include "CthrowPattern.h"
#include "tarkel_0015_export.h"

#include <cstdint>
#include <string>

namespace platform {
struct TmappedFile;
}
namespace std {
class omapstream;
}

/// A file, or a window of it, mapped into memory for reading or for writing.
///
/// Read mode maps an existing file read-only. Write mode opens or creates the file (keeping its
/// contents), reserves the disk space of the whole mapping before anything is mapped, and cuts
/// (or extends) the file to its recorded final size when the mapping is closed. Because the space
/// is reserved first, a full disk is reported as ERR_FILECREAT when the mapping is made, never as
/// a fault while storing into the view.
///
/// Sharing: a mapping in write mode holds an exclusive advisory lock on the file, one in read
/// mode a shared lock (taken without waiting). So a second `CmapFile` in write mode on the same
/// file fails to open it, as does a reader beside a writer or a writer beside a reader; readers
/// share a file. The locks bind only code that takes them, such as every `CmapFile`.
///
/// View offsets are multiples of `granularity()`, the system's page size. A `CmapFile` belongs
/// to one thread.
class TARKEL_EXPORT CmapFile
{
public:
    /// The errors of mapped files. File and resource errors are plain `CthrowBase` errors
    /// (ERR_FILECREAT, ERR_FILEOPEN, ERR_FILELOAD, ERR_FILESAVE, ERR_BUFFSZ) with the file name
    /// as parameter and the system's error text as extra information.
    class TARKEL_EXPORT Cthrow : public CthrowBase
    {
        CORE_THROW_MEMBERS(Cthrow, CthrowBase)

    public:
        enum {
            ERR_PARAMETER = 24, ///< "%0": the name of the refused parameter
            ERR_NOT_SUPPORTED, ///< "%0": the refused call
            ERR_NOT_OPEN,
            ERR_FILE_MAP ///< extra information: the system's error text
        };
    };

    enum enMode {
        MODE_READ = 0, ///< an existing file, read-only
        MODE_WRITE = 1, ///< read and write access, created when missing
        MODE_NONE = 2 ///< closed
    };

    /// The smallest mapping size tried when the size is guessed (64 KiB).
    static constexpr std::uint32_t defMinSize = 0x10000;
    /// The largest mapping size tried when the size is guessed, and the free space assumed when
    /// the volume cannot be asked (256 MiB).
    static constexpr std::uint32_t defMaxSize = 0x10000000;

    /// A closed object.
    CmapFile();
    /// A closed object that then calls `map(file, mode, size, mapOffs)`. Throws what that throws;
    /// then nothing stays open and a file it created is removed.
    CmapFile(
        const std::string& file, enMode mode, std::uint32_t size = 0, std::uint64_t mapOffs = 0);
    /// A closed object that then calls `map(file, mode, size, mapOffs, fileSize, name)`.
    CmapFile(const std::string& file, enMode mode, std::uint32_t size, std::uint64_t mapOffs,
        std::uint64_t fileSize, const std::string& name = std::string());
    /// Calls `unmap`; a failure to set the final file size is logged, not thrown.
    ~CmapFile();
    CmapFile(const CmapFile&) = delete;
    CmapFile& operator=(const CmapFile&) = delete;

    /// `map(file, mode, size, mapOffs, 0)`.
    void map(
        const std::string& file, enMode mode, std::uint32_t size = 0, std::uint64_t mapOffs = 0);

    /// Closes what is open, opens `file` and its mapping and maps the first view with
    /// `map(size, mapOffs)`. An empty file name leaves the object closed without an error.
    ///
    /// MODE_WRITE: the mapping covers `fileSize` bytes, which is also the size the file gets at
    /// `unmap`. `fileSize` 0 takes `size` (then a non-zero `mapOffs` is refused with
    /// Cthrow::ERR_PARAMETER "mapOffs"); when that is 0 too, the size is guessed from the free
    /// space of the volume: half of it, at most `defMaxSize`, halved after each failure down to
    /// `defMinSize`. Opening or reserving fails with CthrowBase::ERR_FILECREAT.
    ///
    /// MODE_READ: the mapping covers the whole existing file; `fileSize` must be 0
    /// (Cthrow::ERR_PARAMETER "fileSize"). Opening fails with CthrowBase::ERR_FILEOPEN, asking
    /// the size with CthrowBase::ERR_FILELOAD. Any other mode: Cthrow::ERR_PARAMETER "mode".
    ///
    /// When opening fails the object is closed again, a file this call created is removed and an
    /// existing file keeps its size. When only the first view fails, the object stays open
    /// without a view.
    ///
    /// Messages name `name` instead of `file` when it is given: a writer that maps the temporary
    /// file of a replacing write names the file the user chose.
    void map(const std::string& file, enMode mode, std::uint32_t size, std::uint64_t mapOffs,
        std::uint64_t fileSize, const std::string& name = std::string());

    /// Replaces the view by one of `size` bytes (0: everything to the end) at `mapOffs` bytes
    /// into the file. A view is never longer than the rest of the file; of an empty file (or an
    /// empty mapping) there is no view, which is no error: `isMapped()` is false, `rptr()` null
    /// and `size()` 0.
    ///
    /// Throws Cthrow::ERR_NOT_OPEN without a mapping; Cthrow::ERR_PARAMETER "mapOffs" when a
    /// non-zero `mapOffs` is not below the file size or not a multiple of `granularity()`;
    /// CthrowBase::ERR_BUFFSZ when the view would reach 4 GiB; Cthrow::ERR_FILE_MAP when the
    /// view cannot be mapped (also when it would reach past the mapping in write mode, after
    /// `setFileSize` grew the file); the object then has no view.
    void map(std::uint32_t size, std::uint64_t mapOffs);

    /// Closes view, mapping and file; in write mode the file is first cut (or extended) to the
    /// recorded file size. Safe on a closed object. The object is closed afterwards in every
    /// case; a failure to set the file size then throws CthrowBase::ERR_FILESAVE (file name,
    /// system's error text).
    void unmap();

    /// Write mode: records the size the file gets at `unmap`. Otherwise
    /// Cthrow::ERR_NOT_SUPPORTED "setFileSize()".
    void setFileSize(std::uint64_t size);

    /// Read mode: true when another program changed the file since it was mapped (shortened it,
    /// or wrote over it). A page of a view beyond the file's new end reads as zeros instead of
    /// ending the process, so what was read is not the file. Stays set until the mapping is
    /// closed. False in write mode.
    bool damaged() const;
    /// Throws CthrowBase::ERR_FILELOAD (file name; the system's text of EIO) when `damaged()`.
    /// Readers call it after parsing a view, also when parsing failed, so that a file changed
    /// under them is reported as not loaded rather than as malformed.
    void checkIntact() const;

    /// A mapping exists (a view may be missing).
    bool isOpen() const;
    /// A view is mapped.
    bool isMapped() const { return m_view != nullptr; }
    /// The view for reading (any mode); null without a view.
    const unsigned char* rptr() const { return m_view; }
    /// The view for writing; null without a view or outside write mode.
    unsigned char* wptr() const { return m_mode == MODE_WRITE ? m_view : nullptr; }
    /// The view's size in bytes.
    std::uint32_t size() const { return m_viewSize; }
    /// Read mode: the file's size. Write mode: the size the file gets at `unmap`.
    std::uint64_t fileSize() const { return m_fileSize; }
    enMode mode() const { return m_mode; }

    /// The unit of view offsets in bytes (the page size), asked once.
    static std::uint32_t granularity();
    /// The bytes free to this process on the volume of `path`'s directory; `defMaxSize` when
    /// the volume cannot be asked.
    static std::uint64_t szAvailable(const std::string& path);

    /// Reads the whole file into `data` (resized to the file's size, exactly). Mapping failures
    /// are logged as Warnings and the file is read in windows of decreasing size, finally with
    /// buffered input. Throws CthrowBase::ERR_FILEOPEN when the file's size cannot be had,
    /// boost::numeric::positive_overflow for a file of 4 GiB or more, and CthrowBase::ERR_FILELOAD
    /// when even buffered input fails (also when the file changed its size meanwhile).
    static void read(const std::string& file, CbaseVecN<unsigned char>& data);

    /// Writes `data` as the whole file: through a mapping of a temporary file beside it,
    /// falling back (with a logged Warning) to buffered output, then renamed onto `file`. The
    /// file ends exactly after the data. An empty vector writes nothing: no file is created or
    /// changed. Throws CthrowBase::ERR_FILESAVE (file name, system's error text) when the file
    /// cannot be written; an existing file then keeps its contents.
    static void write(const std::string& file, const CbaseVecN<unsigned char>& data);

private:
    friend class std::omapstream;

    /// `write` for `size` bytes at `data`; 0 bytes make an empty file.
    static void writeWhole(const std::string& file, const unsigned char* data, std::size_t size);
    /// Logs a failure that is taken over by a fallback or not passed on, as a Warning (level 300).
    static void logWarning(const CthrowBase& ex);
    /// `name`: the file's name in messages.
    void mapWrite(const std::string& file, std::uint32_t size, std::uint64_t mapOffs,
        std::uint64_t fileSize, const std::string& name);
    void mapRead(
        const std::string& file, enMode mode, std::uint64_t fileSize, const std::string& name);
    /// Takes over an open file whose mapping covers `mapSize` bytes.
    void adopt(
        platform::TmappedFile* handle, enMode mode, std::uint64_t mapSize, const std::string& file);
    void unmapView();
    void abandon();

    enMode m_mode = MODE_NONE;
    unsigned char* m_view = nullptr;
    std::uint32_t m_viewSize = 0;
    std::uint64_t m_fileSize = 0;
    platform::TmappedFile* m_file = nullptr; ///< the open file (the mapping's source), or null
    std::uint64_t m_mapSize = 0; ///< bytes the mapping covers
    std::string m_name; ///< for messages
    bool m_damaged = false; ///< a view of the open file was found damaged (read mode)
};
