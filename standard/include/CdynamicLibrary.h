#pragma once

#include "CsemThread.h"
#include "tarkel_0015_export.h"

#include <string>

/// One plug-in library, loaded by file name, whose exported functions are looked up by name.
/// Copies share one loaded library through a reference-counted record: `load` and `unLoad` act
/// for every copy, and the last copy to go frees the library. Copies may live in different
/// threads (the count is atomic), but one record is loaded, unloaded and queried by one thread
/// at a time. Errors are `CthrowdynamicLibrary`.
///
/// Plug-ins are loaded with immediate binding: a missing function in the plug-in or in a library
/// it needs fails the load, not a later call. Libraries are never looked for in the working
/// directory.
class TARKEL_EXPORT CdynamicLibrary
{
public:
    /// Sets the process's module search directory for the life of the object and restores the
    /// previous one afterwards, holding the process-wide search-path lock meanwhile. Loads
    /// through `CdynamicLibrary` and the dependency checks of `CmoduleInfo` take the libraries a
    /// module needs from this directory before the system's search order.
    class TARKEL_EXPORT CsearchPath
    {
    public:
        /// Enters the lock, saves `path()` and sets `directory` (`setPath`). Throws as `setPath`,
        /// having left the lock again.
        CsearchPath(const std::string& directory, bool tolerant);
        /// Restores the saved directory (this cannot fail) and leaves the lock.
        virtual ~CsearchPath();
        CsearchPath(const CsearchPath&) = delete;
        CsearchPath& operator=(const CsearchPath&) = delete;

        /// Sets the module search directory; "" sets none. `tolerant` is accepted for callers
        /// written for systems where the setting may be unavailable; here it always is.
        /// Throws `CthrowdynamicLibrary::ERR_SEARCHPATH` (parameter: the directory) for a
        /// relative directory, which would make loads depend on the working directory.
        static void setPath(const std::string& directory, bool tolerant);
        /// The current module search directory, "" when none is set.
        static std::string path();

        /// The process-wide search-path lock (recursive, never destroyed). Every load and
        /// dependency check holds it, so one caller's directory is in force at a time.
        static CsemThread& mMutex;

    private:
        CsemThread& m_lock;
        std::string m_saved;
    };

    /// Nothing loaded.
    CdynamicLibrary();
    /// Shares the other object's record.
    CdynamicLibrary(const CdynamicLibrary& other);
    /// Shares the other object's record and drops its own (the last reference frees it).
    CdynamicLibrary& operator=(const CdynamicLibrary& other);
    /// Drops the reference; the last one frees the library.
    virtual ~CdynamicLibrary();

    /// True while a library is loaded.
    virtual bool isValid() const;

    /// Loads the library `name`, freeing first (for every copy) a library loaded before.
    ///
    /// The name is normalised and stored. Libraries the plug-in needs are taken from
    /// `directory`, or when that is empty from the plug-in's own directory, before the system's
    /// search order; a relative name is looked for in that directory too, a bare one (without
    /// "/") then by the system's library search. Throws (parameter: `name` as passed in):
    /// - `ERR_modLIBNAME` for an empty name (the record stays unchanged);
    /// - `ERR_modDEPEND` when the library or one it needs is missing, with the imports that
    ///   fail joined by ", " as second parameter; when the file itself cannot be found,
    ///   `CmoduleInfo::Cthrow` with `CthrowBase::ERR_FILEOPEN` instead;
    /// - `ERR_modPROC` when a function or symbol version it needs is missing;
    /// - `ERR_modNOTLOADED` for any other failure (not a library, wrong architecture, ...);
    /// - `ERR_SEARCHPATH` when the directory is relative.
    /// The system's text is the extra information. After a failure nothing is loaded.
    virtual void load(const std::string& name, const std::string& directory);

    /// Frees the library, when one is loaded, for every copy.
    virtual void unLoad();

    /// True while a library is loaded (the base class's `isValid`).
    bool isLoaded() const;

    /// The address of the exported function `name`. Throws `ERR_funINVALID` for an empty name,
    /// `ERR_funNOTLOADED` when nothing is loaded (parameter: the file name), `ERR_funNOTFOUND`
    /// when the library does not export it (parameters: the file name and `name`).
    void* getProcAddress(const std::string& name) const;
    /// As `getProcAddress`, but null for a function the library does not export.
    void* getProcAddressNULL(const std::string& name) const;

    /// The normalised file name of the last load; "" after `unLoad`.
    const std::string& fileName() const;

private:
    struct Trecord;

    void drop();
    void* procAddress(const std::string& name, bool mustExist) const;

    Trecord* m_record;
};
