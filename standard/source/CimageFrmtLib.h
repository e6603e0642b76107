#pragma once

// One image format of `Cimage_io`: a plug-in library (or a format built into this library) with
// its six entry points, and the extension its filter text names.

#include "CdynamicLibrary.h"
#include "pluginApi.h"
#include "tarkel_0015_export.h"

#include <string>

/// The six entry points of an image format, in the order GetVersion, GetName, GetFileFilter,
/// GetType, Save, Load. Null until bound.
class TARKEL_EXPORT CimageAPI
{
public:
    fnImageAPI_GetVersion_t GetVersion = nullptr;
    fnImageAPI_GetName_t GetName = nullptr;
    fnImageAPI_GetFileFilter_t GetFileFilter = nullptr;
    fnImageAPI_GetType_t GetType = nullptr;
    fnImageAPI_Save_t Save = nullptr;
    fnImageAPI_Load_t Load = nullptr;
};

/// An image format reached through its entry points. Plug-in formats load their library file
/// and bind the six functions by name; built-in formats (`CimageFrmtLib_BMP`, `_RAW`) carry
/// functions of this library and load nothing. Copies share the loaded library (the last holder
/// unloads it) and are never built-in.
class TARKEL_EXPORT CimageFrmtLib : public CdynamicLibrary, public CimageAPI
{
public:
    /// Nothing bound.
    CimageFrmtLib();
    /// Constructs, then `load(name)`.
    explicit CimageFrmtLib(const std::string& name);
    CimageFrmtLib(const CimageFrmtLib& other);
    CimageFrmtLib& operator=(const CimageFrmtLib& other);
    ~CimageFrmtLib() override;

    /// Always true.
    bool isValid() const override;

    using CdynamicLibrary::load;
    /// Unless built-in: loads the library file `name` (`CdynamicLibrary::load(name, "")`) and
    /// binds the six functions (a missing one throws the loader's `ERR_funNOTFOUND`). Then
    /// derives the extension from the filter text: from the dot of the first "(*." up to the
    /// first ")". A filter without either, or with the ")" first, logs the Error "DLL <name>:
    /// Filterstring is invalid!" and leaves the extension empty.
    virtual void load(const std::string& name);

    /// GetName(0), up to its first NUL and at most 4096 bytes; "" when nothing is bound.
    std::string name() const;
    /// GetFileFilter(0), read as the name.
    std::string filter() const;
    /// The extension with its dot (".bmp"), "" when the filter named none.
    const std::string& extension() const { return m_ext; }
    bool builtIn() const { return m_builtIn; }

    /// The extension a filter text names, "" when it names none (see `load`).
    static std::string extensionOfFilter(const std::string& filter);

protected:
    /// A built-in format with these entry points, version "1234" and type 0; the derived class
    /// then calls `load`.
    CimageFrmtLib(fnImageAPI_GetName_t name, fnImageAPI_GetFileFilter_t filter,
        fnImageAPI_Save_t save, fnImageAPI_Load_t load);

private:
    std::string m_ext;
    bool m_builtIn = false;
};

/// The built-in Windows bitmap format ("BMP", ".bmp").
class TARKEL_EXPORT CimageFrmtLib_BMP : public CimageFrmtLib
{
public:
    CimageFrmtLib_BMP();
};

/// The built-in raw pixel format ("RAW", ".raw"), sizes told by the file size alone.
class TARKEL_EXPORT CimageFrmtLib_RAW : public CimageFrmtLib
{
public:
    CimageFrmtLib_RAW();
};
