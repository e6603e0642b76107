#pragma once

#include "CcomprLib.h"
#include "Cproperty.h"
#include "CsemThread.h"
#include "tarkel_0015_export.h"

#include <atomic>
#include <map>
#include <string>
#include <vector>

/// The process-wide registry of compression plug-ins. Created on first use: it scans the
/// standard path (environment variable "LOAD_LIBRARY_PATH") and then the development path
/// ("PATH_DEVELOP" followed by "/Dll", or the configured "path" of the property set
/// "CompressionCconfig") for "*.so" files, never the working directory, and keeps every plug-in
/// that loads under its name exactly as it gives it; the first registration of a name wins and
/// a later one logs a Warning. The plug-ins live until process exit (exit priority -100), when
/// the set is written back to the configuration file when one is set.
///
/// Only the creation is locked; lookups and listings read the finished registry.
class TARKEL_EXPORT CcomprAdmin
{
public:
    /// The property set "CompressionCconfig": the standard path and the development path, the
    /// latter bound to the token "path".
    class TARKEL_EXPORT Cconfig : public Cproperty
    {
    public:
        /// Takes both paths from the environment, binds "path" and, when a configuration file
        /// is set, reads the set from it (an error gives two Warnings and keeps the defaults).
        Cconfig();
        /// Writes the set back to the configuration file when one is set.
        ~Cconfig() override;
        Cconfig(const Cconfig&) = delete;
        Cconfig& operator=(const Cconfig&) = delete;

        std::string& pathStd() { return m_pathStd; }
        std::string& pathDvp() { return m_pathDvp; }

    private:
        std::string m_pathStd;
        std::string m_pathDvp;
    };

    /// One registered plug-in (the library is owned by the registry).
    struct Tcompr
    {
        CcomprLib* lib = nullptr;
        std::string name, filter, path;
    };

    /// One listed plug-in.
    struct Tformat
    {
        std::string name, filter;
        enComprType type = COMPR_TYPE_DATA;
    };

    /// Creates the registry (scanning its directories) unless it exists.
    static void chckValid();
    /// True once the registry exists.
    static bool isValid();
    /// The plug-in registered under `type` in upper case; null when there is none, or with
    /// `mustExist` `CthrowComprLib::ERR_NOTFOUND` (the upper-cased type and both paths).
    static CcomprLib* getLib(const std::string& type, bool mustExist);
    /// Empties `formats`, then lists every plug-in in ascending order of its name.
    static void getPlugins(std::vector<Tformat>& formats);
    /// The configured paths (creating the registry first).
    static std::string& getPathDLLstd();
    static std::string& getPathDLLdvp();
    /// The pattern of plug-in files, "*.so".
    static std::string extDLL();

    /// Guards the registry's creation (recursive, never destroyed).
    static CsemThread& sem;

    CcomprAdmin(const CcomprAdmin&) = delete;
    CcomprAdmin& operator=(const CcomprAdmin&) = delete;

private:
    CcomprAdmin();
    ~CcomprAdmin();

    void checkLibs(const std::string& dir);
    /// The clean-up at exit: destroys the plug-ins and the set.
    static void atexit();

    Cconfig m_config;
    std::map<std::string, Tcompr> m_libs;

    static std::atomic<CcomprAdmin*> comp;
};
