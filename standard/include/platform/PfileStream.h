#pragma once

// The platform layer's file streams: a file opened as a standard stream with close-on-exec, so
// that a program started meanwhile never inherits it (std::fstream cannot ask for that).

#include "tarkel_0015_export.h"

#include <istream>
#include <memory>
#include <streambuf>
#include <string>

namespace platform {

/// A file opened as a standard input and output stream, in binary mode. Typical use:
///
///     CfileStream in(path, std::ios::in);
///     if (!in.is_open())
///         report(platform::errorText(in.error()));
///
/// Opening goes through the platform layer's system-call table, which adds close-on-exec. Not
/// shared between threads.
class TARKEL_EXPORT CfileStream : public std::iostream
{
public:
    /// No file open.
    CfileStream();
    /// Opens `path` at once (see `open`).
    CfileStream(const std::string& path, std::ios::openmode mode);
    /// Closes the file (flushing what was written).
    ~CfileStream() override;
    CfileStream(const CfileStream&) = delete;
    CfileStream& operator=(const CfileStream&) = delete;

    /// Closes any open file, then opens `path` (relative to the working directory): `in` reads,
    /// `out` writes (with `in` too: an existing file, unchanged; otherwise the file is created
    /// when missing, with the permissions the umask allows, and emptied unless `app` is given,
    /// which writes at the end). The text and binary modes are the same here. A directory is
    /// refused. On failure false, the stream's fail bit set and `error` the system's error
    /// number; the stream state is cleared on success.
    bool open(const std::string& path, std::ios::openmode mode);
    bool is_open() const;
    /// Flushes and closes; false (fail bit set) when the flush or the close failed. Nothing
    /// happens without an open file.
    bool close();
    /// The system's error number of the last failed `open` or `close`, 0 when none.
    int error() const;

private:
    std::unique_ptr<std::streambuf> m_buffer;
    int m_error = 0;
};

} // namespace platform
