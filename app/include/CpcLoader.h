#pragma once

#include "CbaseVecN.h"
#include "CglPointC.h"
#include "Cpoint3.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class CprogressObject;

namespace kora3D {

/// Where a point-file reader stopped before the end of its file.
struct TreadStop
{
    /// True when the read ended early: at a line with content that does not parse, at a blank
    /// line that content follows, or at a read error. False when the file was read to its end
    /// (blank lines at the very end do not count).
    bool stopped = false;
    std::string file; ///< the file's name as given to the reader
    std::uint64_t line = 0; ///< the line that ended the read, counted from 1
};

/// Reads and writes the text point files: ".xyz" (x y z a line), ".xyzc" (x y z r g b), ".pts"
/// (a count line, then x y z intensity r g b) and, through the first two, ".asc". A class of
/// static operations over the point type T; it has no objects.
///
/// Readers exist for `math::Cpoint3<float>` (`loadXYZ`) and `CglPointC<float, unsigned char>`
/// (`loadXYZC`, `loadXYZC2`, `loadPTSC`); the point-list writers for all four point types; the
/// scan-line `writeXYZ` for `math::Cpoint3<double>`.
///
/// Line syntax: lines end with LF or CR LF; values are separated by runs of blanks and tabs;
/// values beyond those a format uses are ignored, and a line with fewer fails like a malformed
/// value. Every value is read with `parseNumber`, independently of the process locale. A colour
/// value is truncated towards zero and its low 8 bits are kept (300 gives 44, -1 gives 255); a
/// value that is not finite gives 0.
///
/// Two choices differ from a plain line-feed count on purpose, since either would lose points
/// without a word: the readers also read a last line that no line break ends, and a read that
/// ends early (at a line that does not parse) says where in `TreadStop`. The load command of the
/// main window warns for such a read and for a file that yields no point at all, where the user
/// would otherwise take an incomplete or missing cloud for the whole file.
///
/// A progress object may be null everywhere. When given, a loop of N steps calls its
/// `initialize(100)` and then `increase()` at every index i with i mod max(1, N / 100) = 0.
/// Failures are `CthrowKora3D` exceptions; each reader and `getFileInfo` logs its run time as
/// an Info message.
template <class T> class CpcLoader
{
public:
    /// Whether the writers of this point type append ("at") to their target (true) or replace
    /// it (false, the default). One flag per point type for the whole process: one writer of a
    /// type runs at a time, and the flag must not change while it runs.
    static std::atomic<bool> s_append;

    /// Inspects a point file: its length in bytes, the number of line feeds in it and the
    /// number of values of its first line (blanks, tabs and a CR at the end of the line do not
    /// count as a column). The progress object gets the caption "parsing file..." and counts
    /// the 8192-byte blocks; it is reset at the end. False when the file cannot be opened (a
    /// line "CpcLoader: error load file: <name>" on standard output), is empty or cannot be
    /// read ("block read error"), when its first line does not end within its first 256 bytes
    /// (a file of at most 256 bytes without a line feed is one line), or when the length or the
    /// line count does not fit an `unsigned` (then all outputs are 0; see the 64-bit form).
    static bool getFileInfo(unsigned& columns, CprogressObject* progress, std::string fileName,
        unsigned& fileSize, unsigned& lineCount);
    /// The same with 64-bit length and line count, for files of any size.
    static bool getFileInfo(unsigned& columns, CprogressObject* progress,
        const std::string& fileName, std::uint64_t& fileSize, std::uint64_t& lineCount);
    /// Only the length of the file: false (with the line on standard output) when it cannot be
    /// opened. A length beyond `unsigned` is reported as the largest `unsigned`, so a file
    /// with content never looks empty.
    static bool getFileInfo(std::string fileName, unsigned& fileSize);
    /// The same with a 64-bit length.
    static bool getFileInfo(const std::string& fileName, std::uint64_t& fileSize);

    /// Reads ".xyz" (or a 3-column ".asc") into `points`, which is emptied first. Throws
    /// `ERR_INVALID_FILE` when `getFileInfo` fails or the first line has fewer than 3 values. A
    /// line that does not parse ends the read: its error is logged (Error), the points read so
    /// far stay, nothing is thrown. Logs "points loaded: <n>".
    static void loadXYZ(
        const std::string& fileName, std::vector<T>& points, CprogressObject* progress);
    /// As above; `stop` tells whether and where the read ended before the end of the file.
    static void loadXYZ(const std::string& fileName, std::vector<T>& points,
        CprogressObject* progress, TreadStop& stop);
    /// Reads ".xyzc" (or a 6-column ".asc") into `points` with their colours; as `loadXYZ`, with
    /// at least 6 values required on the first line.
    static void loadXYZC(
        const std::string& fileName, std::vector<T>& points, CprogressObject* progress);
    static void loadXYZC(const std::string& fileName, std::vector<T>& points,
        CprogressObject* progress, TreadStop& stop);
    /// Reads ".xyzc" with the colours into `colors` (emptied first, one entry per point); the
    /// points' own colours are 0. Logs "points loaded: <n>" and "colors loaded: <n>".
    static void loadXYZC2(const std::string& fileName, std::vector<T>& points,
        std::vector<Trgb>& colors, CprogressObject* progress);
    static void loadXYZC2(const std::string& fileName, std::vector<T>& points,
        std::vector<Trgb>& colors, CprogressObject* progress, TreadStop& stop);
    /// Reads ".pts": a count line (which must parse, its value is not used), then x, y, z, an
    /// intensity (skipped unparsed) and r, g, b a line. Throws `ERR_INVALID_FILE` when
    /// `getFileInfo` fails, `ERR_MEMORY_ALLOC` when the point list cannot be reserved and
    /// `ERR_INVALID_CHAR` at the first line that does not parse, keeping the points read before.
    static void loadPTSC(
        const std::string& fileName, std::vector<T>& points, CprogressObject* progress);

    /// Writes ".xyz": one line "%lf\t%lf\t%lf\n" per point (C locale, LF). Replacing writes go
    /// through a temporary file renamed into place, so a failure leaves the old file; appending
    /// writes add to the file in place. Any failure logs an Error "can not write to file
    /// <name>" and throws `ERR_FILE_WRIT`. An empty list empties the target, or leaves it
    /// unchanged when appending.
    static void writeXYZ(
        const char* fileName, const std::vector<T>& points, CprogressObject* progress);
    /// Writes the points of every scan line, line after line, as ".xyz"; progress counts the
    /// scan lines. Only for `math::Cpoint3<double>`.
    static void writeXYZ(const char* fileName,
        const CbaseVecN<CbaseVecN<math::Cpoint3<double>>>& lines, CprogressObject* progress);
    /// Writes ".xyzc": one line "%5.4lf\t%5.4lf\t%5.4lf\t%d\t%d\t%d\n" per point with colour i
    /// from `colors[i]` (the points' own colour fields are not written). Throws `ERR_FILE_WRIT`
    /// before anything is opened when `colors` holds fewer entries than there are points;
    /// otherwise as `writeXYZ`.
    static void writeXYZC(const char* fileName, const std::vector<T>& points,
        const std::vector<Trgb>& colors, CprogressObject* progress);

    /// Reads one number: white space, an optional sign, digits with an optional "." and
    /// fraction digits (at least one digit in all), an optional exponent ("e" or "E", a sign,
    /// digits; none means 0). What follows is ignored. Throws `ERR_INVALID_CHAR` when no digit
    /// is found, when the decimal exponent (exponent minus fraction digits) lies outside
    /// [-1021, 1021] or when the value is positive infinity; negative infinity is returned.
    /// Allocates nothing and does not depend on the locale.
    static double parseNumber(const char* text);
};

} // namespace kora3D
