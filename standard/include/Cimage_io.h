#pragma once

#include "Cimage.h"
#include "tarkel_0015_export.h"

#include <string>
#include <vector>

/// Reads and writes images as files. The file name's extension (lower-cased) chooses the format
/// among the registered ones: BMP (".bmp") and raw pixel files (".raw") are built in; further
/// formats come from image-format plug-ins that `initialize` finds in a directory. Plug-ins are
/// libraries exporting the six `fnImageAPI_*` functions of "pluginApi.h".
///
/// Errors: `CthrowImageFrmtLib` (ERR_ARGEXTNAME for a name without extension, ERR_EXTNOTFOUND
/// with the extension, ERR_FILETYPE and ERR_DATAFRMT for statuses 2 and 3 and for unusable
/// pictures a plug-in returns; ERR_FILEOPEN / ERR_FILELOAD with the file name when a refused
/// load finds the file unreadable), `CthrowSystem` for status 1, CthrowBase ERR_ARG for an info
/// text longer than 199 bytes and ERR_MALLOC when a plug-in's allocation failed, and the
/// plug-in loader's errors. All functions may be called from several threads; the format of the
/// most recently used extension stays loaded.
class TARKEL_EXPORT Cimage_io
{
public:
    /// Five texts carried unchanged between the caller and the format (each at most 199 bytes).
    struct Tinfo
    {
        std::string text0, text1, text2, text3, text4;
    };

    /// One registered format.
    struct Tformat
    {
        std::string name, filter, ext;
    };

    /// Scans the program's directory for plug-ins.
    static void initialize();
    /// Scans `dir` (a relative one against the working directory at the call) for plug-ins:
    /// every "*.so" file that exports the six functions and names an extension in its filter is
    /// registered by name and by extension; the first registration of either wins and a later one
    /// logs a Warning with both paths. Files that are no plug-ins are skipped silently; a filter
    /// without an extension logs an Error and the plug-in is not registered.
    static void initialize(const std::string& dir);

    /// Empties `formats`, then lists one record per registered extension, in ascending order of
    /// the extension.
    static void getPlugins(std::vector<Tformat>& formats);
    /// A file-dialog filter: per registered extension (ascending) the filter text, "|*", the
    /// extension and "|", then one more "|"; "" for an empty registry.
    static std::string getPluginsFilter();

    /// Writes `image` in the format of the file's extension, with five empty texts. An image
    /// whose scan lines hold room for more pixels (a view) is written as its deep copy. An empty
    /// image writes nothing (the extension must still be registered).
    static void write(const std::string& file, const Cimage& image, int option = 0);
    static void write(
        const std::string& file, const Cimage& image, const Tinfo& info, int option = 0);

    /// Reads the file in the format of its extension. Bytes per pixel other than 1 and 3 give the
    /// empty image (and leave `info` unchanged).
    static Cimage read(const std::string& file);
    static Cimage read(const std::string& file, Tinfo& info);

    Cimage_io() = delete;
};
