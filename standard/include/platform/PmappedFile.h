#pragma once

// The platform layer's mapped-file service: a file opened for mapping, the space reserved for a
// write mapping, views of it mapped into memory, the page size and the free space of a volume.
//
// Every function returns 0 on success or the system's error number (errno); `errorText` in
// Psystem.h turns it into the system's text.
//
// Access rules. A file opened for writing holds an exclusive advisory lock (flock), a file opened
// for reading a shared one; both are taken without waiting. So a second writer, a writer beside
// a reader and a reader beside a writer fail with EWOULDBLOCK, while readers share a file. This
// stands in for the exclusive sharing modes the file-mapping service has elsewhere. The locks are
// advisory: they bind only programs that take them (every mapped file of this library does).

#include "tarkel_0015_export.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

/// A file open for mapping; opaque. Made by `mapFileOpen`, ended by `mapFileClose` or
/// `mapFileAbandon`. Used by one thread at a time.
struct TmappedFile;

enum class TmapAccess {
    read, ///< the existing file, read-only, shared lock
    write ///< read and write, created when missing (contents kept), exclusive lock
};

/// Opens `path` for mapping with `access` (see the access rules above). On success `file` is
/// the new handle; on failure it is null and nothing stays open (a file this call created is
/// removed again).
TARKEL_EXPORT int mapFileOpen(const std::string& path, TmapAccess access, TmappedFile*& file);

/// The file's current size in bytes.
TARKEL_EXPORT int mapFileSize(const TmappedFile* file, std::uint64_t& size);

/// True when the file's size or modification time differ from those it had when it was opened:
/// another program changed it meanwhile. False when the file cannot be asked.
TARKEL_EXPORT bool mapFileChanged(const TmappedFile* file);

/// Write access only: reserves disk blocks for the bytes [0, size) of the file, growing it to
/// `size` when it is shorter, so that storing into a view can never fail for want of space
/// (without the reservation, a write view over a hole or past the end of the file faults at
/// the first page the disk cannot hold). ENOSPC when the volume lacks the space; the file's size
/// is then as before.
TARKEL_EXPORT int mapFileReserve(TmappedFile* file, std::uint64_t size);

/// Write access only: cuts or extends (with zeros) the file to `size` bytes.
TARKEL_EXPORT int mapFileResize(TmappedFile* file, std::uint64_t size);

/// Maps `size` bytes (> 0) from `offset` (a multiple of `pageSize()`) into memory: readable,
/// and writable for a file opened with write access; stores reach the file. The bytes must lie
/// within the file (after `mapFileReserve` for a write view). `view` is the address.
///
/// A read view is guarded: when the file is shortened while the view exists (another program
/// truncates it or copies a file over it), reading a page beyond the file's new end does not
/// end the process; the page reads as zeros from then on and `viewDamaged` reports it. Readers
/// check `viewDamaged` after parsing and report the file as not loaded. (The guard is a handler
/// of the bus-error signal, installed with the first read view; a bus error outside every
/// guarded view goes to the handler that was installed before, or ends the process as usual.)
TARKEL_EXPORT int mapView(TmappedFile* file, std::uint64_t offset, std::size_t size, void*& view);

/// True when a page of the read view `view` (made by `mapView`, not yet ended) was found beyond
/// the end of its file and replaced by zeros: the file shrank under the view, and what was read
/// from it is not the file. False for a write view and for an unknown address.
TARKEL_EXPORT bool viewDamaged(const void* view);

/// Ends a view made by `mapView` with the same size.
TARKEL_EXPORT int unmapView(void* view, std::size_t size);

/// Closes the file and releases its lock. The handle is freed even when an error is reported.
TARKEL_EXPORT int mapFileClose(TmappedFile* file);

/// Closes the file after a failed setup: a file that `mapFileOpen` created is removed, an
/// existing file gets back the size it had at open. The handle is freed.
TARKEL_EXPORT void mapFileAbandon(TmappedFile* file);

/// The system's page size in bytes: the unit of view offsets.
TARKEL_EXPORT std::size_t pageSize();

/// The bytes available to this process on the volume that holds `path` (a file or directory
/// that exists).
TARKEL_EXPORT int freeDiskSpace(const std::string& path, std::uint64_t& bytes);

} // namespace platform
