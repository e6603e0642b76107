#pragma once

// A file shortened by another program while it is read through a mapping: a replacement of the
// platform layer's `mmap` that cuts the file right after a read mapping of it was made.

#include "platform/PsysCalls.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace testShortenedFile {

/// The file that the next read mappings shorten, and the size they shorten it to.
inline std::string& cutFile()
{
    static std::string file;
    return file;
}
inline std::uint64_t& cutTo()
{
    static std::uint64_t size = 0;
    return size;
}

/// A replacement of `mmap`: maps as usual, then cuts `cutFile()` to `cutTo()` bytes when the
/// mapping is a read mapping (without PROT_WRITE).
inline void* mmapThenCut(
    void* address, size_t length, int protection, int flags, int fd, off_t offset)
{
    void* view = platform::defaultSysCalls().mmap(address, length, protection, flags, fd, offset);
    if (view != MAP_FAILED && !(protection & PROT_WRITE))
        std::filesystem::resize_file(cutFile(), cutTo());
    return view;
}

} // namespace testShortenedFile
