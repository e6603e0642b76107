#pragma once

#include "tarkel_0015_export.h"

#include <string>

/// Saves the working directory and restores it when it goes out of scope:
///
///     {
///         CpathHolder holder(dataDir); // works in dataDir from here
///         ...
///     }                                // back in the directory of before
///
/// A directory change that fails is ignored. The working directory is process-wide: holders
/// in several threads at once undo each other's changes.
class TARKEL_EXPORT CpathHolder
{
public:
    /// Saves the working directory.
    CpathHolder();
    /// Saves the working directory, then makes `path` the working directory (nothing for "").
    explicit CpathHolder(const std::string& path);
    /// Each copy restores the saved directory when it is destroyed.
    CpathHolder(const CpathHolder& other);
    CpathHolder& operator=(const CpathHolder& other);
    /// Makes the saved directory the working directory again (when one was saved).
    ~CpathHolder();

    /// The saved directory ("" when the working directory could not be read).
    std::string getPath() const;

private:
    std::string m_path;
};
