/*
 * Loads shared libraries and looks up their symbols, with one process-wide search directory.
 * Copies of CdynamicLibrary share one Trecord through an atomic count, and the last copy to drop
 * it closes the module and frees the record. load sets the search directory only for the duration
 * of the open, through a CsearchPath scope. If the open fails, it throws an error chosen by the
 * failure kind. A CsearchPath holds the search-path lock from its constructor to its destructor,
 * so other threads that take the lock wait while a scope is active.
 */
#include "CdynamicLibrary.h"

#include "CmoduleInfo.h"
#include "CthrowdynamicLibrary.h"
#include "Ctools.h"
#include "platform/PmoduleLoader.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace {

// The search-path lock and the directory it guards. Both are created on first use and never
// destroyed: plug-ins may still be loaded or freed while statics are torn down at exit.
CsemThread& searchPathLock()
{
    static CsemThread* lock = new CsemThread;
    return *lock;
}

std::string& searchDirectory()
{
    static std::string* directory = new std::string;
    return *directory;
}

// Joins the names with ", "; for example, {"a.so", "b.so"} gives "a.so, b.so" and an empty list
// gives an empty string.
std::string joinedNames(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names) {
        if (!text.empty())
            text += ", ";
        text += name;
    }
    return text;
}

} // namespace

// Refers to the same never-destroyed lock that every CsearchPath takes.
CsemThread& CdynamicLibrary::CsearchPath::mMutex = searchPathLock();

CdynamicLibrary::CsearchPath::CsearchPath(const std::string& directory, bool tolerant)
    : m_lock(searchPathLock())
{
    // If setPath throws, the guard unlocks. On success, release leaves the lock held until the
    // destructor unlocks it.
    std::unique_lock<CsemThread> guard(m_lock);
    // The previous directory is kept so that the destructor can swap it back.
    m_saved = path();
    setPath(directory, tolerant);
    guard.release();
}

CdynamicLibrary::CsearchPath::~CsearchPath()
{
    // The saved directory was accepted when it was set; swapping it back cannot fail.
    searchDirectory().swap(m_saved);
    m_lock.unlock();
}

void CdynamicLibrary::CsearchPath::setPath(const std::string& directory, bool tolerant)
{
    // Only an empty directory or one starting with '/' passes; a relative one throws before the
    // directory changes.
    if (!directory.empty() && directory[0] != '/')
        CORE_THROW(CthrowdynamicLibrary(CthrowdynamicLibrary::ERR_SEARCHPATH,
                       "relative directories depend on the working directory")
            << directory);
    std::lock_guard<CsemThread> guard(searchPathLock());
    searchDirectory() = directory;
}

std::string CdynamicLibrary::CsearchPath::path()
{
    std::lock_guard<CsemThread> guard(searchPathLock());
    return searchDirectory();
}

struct CdynamicLibrary::Trecord
{
    // Starts at 1 for the object that creates the record.
    std::atomic<std::int32_t> references { 1 };
    std::string file;
    platform::TmoduleHandle* module = nullptr;

    void unload()
    {
        platform::moduleClose(module);
        module = nullptr;
        file.clear();
    }
};

CdynamicLibrary::CdynamicLibrary()
    : m_record(new Trecord)
{
}

CdynamicLibrary::CdynamicLibrary(const CdynamicLibrary& other)
    : m_record(other.m_record)
{
    // A relaxed increment is enough because the copied object already holds a reference that keeps
    // the record alive.
    m_record->references.fetch_add(1, std::memory_order_relaxed);
}

CdynamicLibrary& CdynamicLibrary::operator=(const CdynamicLibrary& other)
{
    // Taken before dropping, so that self-assignment keeps the record.
    Trecord* const shared = other.m_record;
    shared->references.fetch_add(1, std::memory_order_relaxed);
    drop();
    m_record = shared;
    return *this;
}

CdynamicLibrary::~CdynamicLibrary()
{
    drop();
}

void CdynamicLibrary::drop()
{
    // The copy that takes the count from 1 to 0 unloads and deletes the record. acq_rel orders
    // every other copy's earlier use before the deletion.
    if (m_record->references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        m_record->unload();
        delete m_record;
    }
}

bool CdynamicLibrary::isValid() const
{
    return isLoaded();
}

bool CdynamicLibrary::isLoaded() const
{
    return m_record->module != nullptr;
}

const std::string& CdynamicLibrary::fileName() const
{
    return m_record->file;
}

void CdynamicLibrary::load(const std::string& name, const std::string& directory)
{
    // A name that normalises to nothing ("a/..") names no module either.
    const std::string file = Ctools::fsConvFilePath(name);
    if (file.empty())
        CORE_THROW(CthrowdynamicLibrary(CthrowdynamicLibrary::ERR_modLIBNAME, std::c_empty));
    Trecord& record = *m_record;
    // Any module already open is closed first, and this affects every copy that shares the record.
    record.unload();
    record.file = file;
    // Without a directory, the directory part of the converted file name is searched.
    const std::string searchDir = directory.empty() ? Ctools::fsPathFromName(file) : directory;

    platform::TloadError error;
    {
        CsearchPath scope(searchDir, true);
        // The directory is read back inside the scope, and the closing brace restores the previous
        // one.
        record.module = platform::moduleOpen(record.file, CsearchPath::path(), {}, error);
    }
    if (record.module)
        return;

    // A missing file or dependency throws ERR_modDEPEND with the missing names, and a missing
    // symbol throws ERR_modPROC. Every other kind throws ERR_modNOTLOADED.
    switch (error.kind) {
    case platform::EloadFailure::missing: {
        // Name what is missing. The file is looked for where the load looked for it, so that a
        // plug-in found in the search directory is not reported as a file that cannot be found.
        std::vector<std::string> missing;
        CmoduleInfo(record.file, searchDir).checkDeps(missing);
        CORE_THROW(CthrowdynamicLibrary(CthrowdynamicLibrary::ERR_modDEPEND, error.text)
            << name << joinedNames(missing));
    }
    case platform::EloadFailure::symbol:
        CORE_THROW(CthrowdynamicLibrary(CthrowdynamicLibrary::ERR_modPROC, error.text) << name);
    default:
        CORE_THROW(
            CthrowdynamicLibrary(CthrowdynamicLibrary::ERR_modNOTLOADED, error.text) << name);
    }
}

void CdynamicLibrary::unLoad()
{
    m_record->unload();
}

void* CdynamicLibrary::procAddress(const std::string& name, bool mustExist) const
{
    const Trecord& record = *m_record;
    if (name.empty())
        CORE_THROW(CthrowdynamicLibrary(CthrowdynamicLibrary::ERR_funINVALID, std::c_empty)
            << record.file);
    if (!record.module)
        CORE_THROW(CthrowdynamicLibrary(CthrowdynamicLibrary::ERR_funNOTLOADED, std::c_empty)
            << record.file);
    platform::TloadError error;
    void* address = platform::moduleSymbol(record.module, name, error);
    // When mustExist is false, a failed lookup throws nothing and returns what moduleSymbol gave.
    if (error.kind != platform::EloadFailure::none && mustExist)
        CORE_THROW(CthrowdynamicLibrary(CthrowdynamicLibrary::ERR_funNOTFOUND, error.text)
            << record.file << name);
    return address;
}

void* CdynamicLibrary::getProcAddress(const std::string& name) const
{
    return procAddress(name, true);
}

void* CdynamicLibrary::getProcAddressNULL(const std::string& name) const
{
    return procAddress(name, false);
}
