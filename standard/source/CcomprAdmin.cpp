/*
 * Keeps one process-wide registry of compression plug-ins, built on first use and keyed by plug-in
 * name. Building it scans the shared-library files of two directories taken from environment
 * variables and keeps each plug-in whose name was not seen before. chckValid builds the registry
 * under sem with double-checked locking and registers atexit, which takes the pointer out and
 * deletes the registry along with its libraries. getLib, getPlugins and the path getters all call
 * chckValid first.
 */
#include "CcomprAdmin.h"

#include "CatExitPool.h"
#include "Clog.h"
#include "CthrowComprLib.h"
#include "Ctools.h"

#include <cstdlib>
#include <memory>
#include <mutex>

namespace {

CsemThread& creationLock()
{
    static CsemThread* lock = new CsemThread; // never destroyed: exit clean-ups may take it
    return *lock;
}

std::string environmentPath(const char* variable, const char* suffix)
{
    // An unset variable gives an empty path, which the constructor treats as nothing to scan.
    // Otherwise the suffix is appended before conversion, so PATH_DEVELOP set to X gives X/Dll.
    const char* value = std::getenv(variable);
    if (value == nullptr)
        return std::string();
    return Ctools::fsConvFilePath(std::string(value) + suffix);
}

std::string upperAscii(std::string text)
{
    // Only the ASCII letters a to z change; every other byte, including the bytes of multibyte
    // characters, is kept.
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return text;
}

} // namespace

CsemThread& CcomprAdmin::sem = creationLock();
std::atomic<CcomprAdmin*> CcomprAdmin::comp { nullptr };

CcomprAdmin::Cconfig::Cconfig()
    : Cproperty("CompressionCconfig", nullptr)
    , m_pathStd(environmentPath("LOAD_LIBRARY_PATH", ""))
    , m_pathDvp(environmentPath("PATH_DEVELOP", "/Dll"))
{
    // The develop path is registered as the "path" token before the configuration file is read.
    appendToken("path", m_pathDvp);
    if (getConfigFile().empty())
        return;
    // A failed read is logged as two warnings and keeps the values from the environment. Without a
    // configuration file nothing is read, and the destructor writes nothing.
    try {
        cnfRead(std::string());
    } catch (const CthrowBase& error) {
        Clog(ClogDefs::LT_WARNING, 300) << error.getExtErrStr(false);
        Clog(ClogDefs::LT_WARNING, 300) << prGetName() << ": Default paths will be used!";
    }
}

CcomprAdmin::Cconfig::~Cconfig()
{
    if (getConfigFile().empty())
        return;
    try {
        cnfWrite(std::string(), false);
    } catch (const CthrowBase& error) {
        error.getErrStr(true); // logged; a destructor must not throw
    }
}

CcomprAdmin::CcomprAdmin()
{
    // Relative paths are taken against the working directory now, once; the working directory
    // itself is never scanned.
    if (!m_config.pathStd().empty())
        checkLibs(Ctools::fsRelPath2Abs(m_config.pathStd()));
    // This directory is scanned after the standard one, and checkLibs keeps the first library of
    // each name. A plug-in in the standard directory therefore wins over one of the same name
    // here.
    if (!m_config.pathDvp().empty())
        checkLibs(Ctools::fsRelPath2Abs(m_config.pathDvp()));
}

CcomprAdmin::~CcomprAdmin()
{
    // The registry owns every loaded library through its raw pointer.
    for (auto& item : m_libs)
        delete item.second.lib;
    m_libs.clear();
}

void CcomprAdmin::checkLibs(const std::string& dir)
{
    // Only CthrowBase errors are caught per file; any other exception ends the scan and leaves the
    // constructor.
    for (const std::string& path : Ctools::fsGetFileList(dir, extDLL(), false)) {
        try {
            // The unique_ptr holds the library until it is in the map and is released only after
            // emplace, so a throw before that point frees it.
            auto lib = std::make_unique<CcomprLib>(path);
            Tcompr entry { nullptr, lib->name(), lib->filter(), path };
            const auto found = m_libs.find(entry.name);
            if (found != m_libs.end()) {
                Clog(ClogDefs::LT_WARNING, 300)
                    << path << " (" << entry.name
                    << ") bereits geladen durch: " << found->second.path;
                continue; // the object goes at once: DeinitDLL, then the library is released
            }
            entry.lib = lib.get();
            m_libs.emplace(entry.name, entry);
            lib.release();
        } catch (const CthrowBase&) {
            // not a plug-in, a missing function, a failed load: the scan goes on
        }
    }
}

void CcomprAdmin::atexit()
{
    CcomprAdmin* gone = nullptr;
    {
        std::lock_guard<CsemThread> guard(sem);
        // The pointer is taken out under the lock, but the registry is deleted after the lock is
        // released, so the libraries' DeinitDLL calls run without holding sem. Afterwards isValid
        // is false.
        gone = comp.exchange(nullptr);
    }
    delete gone;
}

void CcomprAdmin::chckValid()
{
    // This acquire load pairs with the release store below, so a thread that sees the pointer also
    // sees the fully built registry. The second check under the lock stops two threads from both
    // building it.
    if (comp.load(std::memory_order_acquire) != nullptr)
        return;
    std::lock_guard<CsemThread> guard(sem);
    if (comp.load(std::memory_order_relaxed) != nullptr)
        return;
    CcomprAdmin* created = new CcomprAdmin;
    // If the exit handler cannot be registered, the new registry is deleted and comp stays null,
    // so the next call tries again.
    try {
        core::CatExitPool::atExit(&CcomprAdmin::atexit, -100);
    } catch (...) {
        delete created;
        throw;
    }
    comp.store(created, std::memory_order_release);
}

bool CcomprAdmin::isValid()
{
    return comp.load(std::memory_order_acquire) != nullptr;
}

CcomprLib* CcomprAdmin::getLib(const std::string& type, bool mustExist)
{
    chckValid();
    CcomprAdmin& admin = *comp.load(std::memory_order_acquire);
    // Registry keys are the names the plug-ins report, not upper-cased, so a lookup by the
    // upper-cased type finds only names that are already upper case. The returned pointer stays
    // owned by the registry, and atexit deletes it.
    const std::string key = upperAscii(type);
    const auto found = admin.m_libs.find(key);
    if (found != admin.m_libs.end())
        return found->second.lib;
    // The error carries the key and both search paths.
    if (mustExist)
        CORE_THROW(CthrowComprLib(CthrowComprLib::ERR_NOTFOUND, std::c_empty)
            << key << admin.m_config.pathStd() << admin.m_config.pathDvp());
    return nullptr;
}

void CcomprAdmin::getPlugins(std::vector<Tformat>& formats)
{
    // The output is cleared first, so afterwards it holds one entry for each registered plug-in
    // and nothing else.
    formats.clear();
    chckValid();
    const CcomprAdmin& admin = *comp.load(std::memory_order_acquire);
    for (const auto& item : admin.m_libs)
        formats.push_back(
            Tformat { item.second.name, item.second.filter, item.second.lib->type() });
}

std::string& CcomprAdmin::getPathDLLstd()
{
    chckValid();
    // Returns a reference into the registry's configuration. Changing it does not rescan, and it
    // dangles once atexit has run.
    return comp.load(std::memory_order_acquire)->m_config.pathStd();
}

std::string& CcomprAdmin::getPathDLLdvp()
{
    chckValid();
    return comp.load(std::memory_order_acquire)->m_config.pathDvp();
}

std::string CcomprAdmin::extDLL()
{
    // This is the file pattern that checkLibs hands to the directory listing.
    return "*.so";
}
