#pragma once

#include "tarkel_0015_export.h"

#include <atomic>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

template <class T> class CbaseVecN;

/// Static tools for paths, files, time, the machine and the console. Members come in families
/// by prefix: `fs` names, paths and directories; `ft` file transfer; `tm` time texts; `si`
/// system information; `lo` locale; `con` the console.
///
/// Paths are POSIX paths: "/" separates, a path beginning with "/" is absolute (its root is
/// "/"), a backslash is an ordinary character. The path functions (`fsRootPath` to
/// `fsAbsPath2Rel`) never touch the file system, except that relative paths are completed with
/// the working directory where a member says so. They are reentrant; the working directory is
/// process-wide, so members that use or change it are not safe against a concurrent change.
class TARKEL_EXPORT Ctools
{
public:
    /// The environment record: three process-wide directories, built once when the library is
    /// loaded (and again when used after the exit pool destroyed it). Read-only once built.
    class TARKEL_EXPORT Csingle
    {
    public:
        Csingle();

        /// The running program's directory, with a final "/".
        std::string exePath;
        /// The working directory when the record was built (library load).
        std::string applPath;
        /// The value of TMPDIR, or "/tmp/" when it is not set.
        std::string tempPath;
    };

    /// The environment record (a lazily created singleton, destroyed at exit priority 1000).
    static const Csingle& staticData();

    // ---- names and paths -------------------------------------------------------------------

    /// "/" for a path beginning with "/", otherwise "".
    static std::string fsRootPath(const std::string& path);
    /// True when the path has a root.
    static bool fsPathIsAbsolute(const std::string& path);
    /// The normalised path: runs of "/" become one, "." segments go, ".." removes the segment
    /// before it (never the root: "/.." is "/"; without a root a leading ".." stays), a final
    /// "/" stays. "a/.." and "." give "".
    static std::string fsConvFilePath(const std::string& path);
    /// The directory part of the normalised name with its final "/" ("/dir/f.txt" gives
    /// "/dir/"); the whole name when it ends with "/"; "" when it has no "/". The flag has no
    /// effect.
    static std::string fsPathFromName(const std::string& name, bool unused = false);
    /// The text after the last "/"; the whole name when it has none.
    static std::string fsFileFromName(const std::string& name);
    /// The extension with its dot: the text from the last "." that no "/" follows; "" when
    /// there is none ("f.tar.gz" gives ".gz").
    static std::string fsGetFileExt(const std::string& name);
    /// The name with its extension replaced. `ext` counts from after its last "." (".xyz",
    /// "xyz" and "a.xyz" all mean "xyz"); an empty `ext` removes the extension with its dot. A
    /// name without extension gets one appended; a name ending with "/" is returned unchanged.
    static std::string fsSetFileExt(const std::string& name, const std::string& ext);
    /// True when both are non-empty and the name's extension equals `ext` (with its dot, as in
    /// ".xyz"), ignoring ASCII case.
    static bool fsCheckFileExt(const std::string& name, const std::string& ext);
    /// `file` joined to `dir` and normalised. An absolute `file` is returned as it is; an empty
    /// `file` gives the normalised `dir`; an empty `dir` means the working directory.
    static std::string fsFilePath(const std::string& dir, const std::string& file);
    /// An absolute path unchanged; "" the working directory; otherwise the path joined to the
    /// working directory.
    static std::string fsRelPath2Abs(const std::string& path);
    /// An absolute path unchanged; "" the program's directory; otherwise the path joined to it.
    static std::string fsRelPath2Exe(const std::string& path);
    /// The relative path that leads from `base` to `path`, both absolute. Each counts as a
    /// directory when it ends with "/", as a file otherwise (a file `base` means its
    /// directory). "" when either is not absolute, or when both name the same directory.
    static std::string fsAbsPath2Rel(const std::string& path, const std::string& base);
    /// The program's directory (with a final "/").
    static const std::string& fsExecPath();
    /// The working directory at library load.
    static const std::string& fsApplPath();
    /// The temporary directory (TMPDIR, else "/tmp/").
    static const std::string& fsTempPath();

    // ---- file system -----------------------------------------------------------------------

    /// The working directory, of any length; "" on failure.
    static std::string fsGetCWD();
    /// Changes the working directory; false for "" or when the change fails.
    static bool fsChngCWD(const std::string& path);
    /// Creates the one directory `path` (not its parents). True when it was created or already
    /// is a directory that can be entered; false for "", "/" and "\". With `enter`, the working
    /// directory is then changed into it, and a failed change gives false.
    static bool fsMakeDir(const std::string& path, bool enter = false);
    /// Removes the directory `path` with everything in it except hidden entries (names that
    /// begin with "."): sub-directories first, then the other entries. A hidden entry keeps the
    /// directories that hold it, and the result is then false. Symbolic links are never
    /// followed: a link is removed as a link, so the directory it points to stays intact. Stops
    /// at the first entry that cannot be removed and returns false; "/" is refused.
    static bool fsRemoveDir(const std::string& path);
    /// True when `path` (relative ones against the working directory) is a directory; a final
    /// "/" is allowed.
    static bool fsDirExists(const std::string& path);
    /// True when `path` exists and is not a directory; false for a path ending with "/".
    static bool fsFileExists(const std::string& path);
    /// The file's size in bytes; 0 for "". When the file cannot be opened (a directory cannot)
    /// or its size cannot be read, 0 without `report`; with `report`, CthrowBase ERR_FILEOPEN
    /// resp. ERR_FILELOAD (extra information: the system's error text), the name as parameter.
    static std::uint64_t fsGetFileSize(const std::string& file, bool report = true);
    /// The full path of a readable file found by `name`: as given (against the working
    /// directory), else in the working directory at library load, else in the directories of
    /// PATH (split at ":"); "" when none is found.
    static std::string fsSearchFile(const std::string& name);
    /// The regular files in `dir` ("" the working directory) whose names match `pattern`, as
    /// `fsFilePath(dir, name)`, in name order. Patterns: "*" any run of characters, "?" one
    /// character, ASCII case ignored; "*.*" matches every name. Hidden entries (leading ".")
    /// and entries that are neither files nor directories are never listed. With `recursive`,
    /// the subdirectories (not hidden, not reached through a symbolic link) are searched too:
    /// the files of `dir` first, then the subdirectories depth first, the last one first.
    static std::vector<std::string> fsGetFileList(
        const std::string& dir, const std::string& pattern = "*.*", bool recursive = false);
    /// The directories in `dir` whose names match `pattern`, hidden ones excepted: bare names,
    /// or with `recursive` "dir/" followed by the name, then the matches found below each
    /// subdirectory (hidden ones included; symbolic links are listed but not entered), in name
    /// order.
    static std::vector<std::string> fsGetDirList(
        const std::string& dir, const std::string& pattern = "*.*", bool recursive = false);

    // ---- file transfer ---------------------------------------------------------------------

    /// Copies the regular file `source` to `target`, replacing an existing target. The copy
    /// goes through a temporary file beside the target, so on any failure an existing target
    /// is left as it was. Throws CthrowBase ERR_FILECOPY with source, target and the system's
    /// text of the cause as parameters.
    static void ftCopyFile(const std::string& source, const std::string& target);
    /// `ftCopyFile(source, fsFilePath(dir, fsFileFromName(source)))`.
    static void ftCopyFileToPath(const std::string& source, const std::string& dir);
    /// Writes the rest of `in` as the whole file `target`, through a temporary file beside
    /// it. Throws CthrowBase ERR_FILECREAT when the file cannot be created and ERR_FILESAVE
    /// (extra information: the system's error text) when writing or reading the stream fails;
    /// an existing target then stays as it was.
    static void ftCopyFile(std::istream& in, const std::string& target);
    /// Copies `in` to `out` in blocks of 50000 bytes until a read delivers nothing. The
    /// streams' states tell the caller how it ended.
    static void ftCopyFile(std::istream& in, std::ostream& out);
    /// Reads the whole file into `data` (exactly its size) through `CmapFile::read`, with its
    /// fallbacks and errors.
    static void ftReadFile(const std::string& file, CbaseVecN<unsigned char>& data);
    /// Writes `data` as the whole file through `CmapFile::write`, with its fallbacks and
    /// errors: an empty vector writes nothing, a failure leaves an existing file as it was.
    static void ftWriteFile(const std::string& file, const CbaseVecN<unsigned char>& data);
    /// Reads the rest of `in` into `data`, which ends up exactly as long as what was read. An
    /// empty vector starts at 1048575 bytes; a full one doubles.
    static void ftReadFile(std::istream& in, CbaseVecN<unsigned char>& data);
    /// Writes all bytes of `data` to `out`.
    static void ftWriteFile(std::ostream& out, const CbaseVecN<unsigned char>& data);

    // ---- time --------------------------------------------------------------------------------

    /// Seconds since 1 January 1970 UTC, cut to 32 bits.
    static unsigned long sec();
    /// The OpenMP wall clock in whole milliseconds (for differences only).
    static std::uint64_t msec();
    /// The OpenMP wall clock in milliseconds with fraction (for differences only).
    static double msecHires();
    /// Suspends the calling thread for `ms` milliseconds (nothing for ms <= 0).
    static void sleep(long ms);
    /// The local time of `t` (seconds since 1970) as "hh:mm:ss"; "" when it cannot be
    /// represented.
    static std::string tmTimeToString(const std::int64_t& t);
    /// The local date of `t` (seconds since 1970) as "dd.mm.yyyy"; "" when it cannot be
    /// represented.
    static std::string tmDateToString(const std::int64_t& t);

    // ---- system information --------------------------------------------------------------

    /// The environment variable COMPUTERNAME when set, else the host name; "" when unknown.
    static std::string siHost();
    /// The environment variable USERNAME when set, else the effective user's login name; ""
    /// when unknown.
    static std::string siUser();
    /// NUMBER_OF_PROCESSORS read as a decimal number when it is set and above 0, else the
    /// number of processors online; at least 1.
    static unsigned siNumProcessors();
    /// The English name of the language of the user's locale (LC_ALL, LC_MESSAGES, LANG), for
    /// example "German"; "English" for the C locale or no setting; at most 100 characters.
    static std::string loGetStdUserLangName();

    // ---- processes ---------------------------------------------------------------------------
    //
    // Programs never run through a shell. `program` is a file name: quotation marks around it
    // are removed; a name that contains "/" is used as the path given; a bare name is looked up
    // in the absolute directories of PATH only (empty and relative entries are skipped, so the
    // working directory is never searched implicitly).
    //
    // `args` is split into words: blanks and tabs separate words; double quotes group words and
    // are removed (an unclosed quote runs to the end); a backslash right before a double quote
    // gives a literal quote, any other backslash is itself; `""` gives an empty word. No other
    // character has a meaning, so "$", "*", ";", "|", "<", ">", "'" and "`" arrive literally.
    //
    // The child inherits only standard input, output and error, and SIGPIPE has its default
    // action there (this library ignores it). `hidden` and the last argument have no effect.

    /// Asks for an orderly power-off of the local machine, or a restart with `restart`, through
    /// the service manager ("systemctl --no-ask-password poweroff" resp. "reboot", from its
    /// fixed path). Privileges are never raised: the system's policy decides. True when the
    /// request was accepted. A non-empty `machine` (a remote shutdown) returns false.
    static bool sysShutdown(bool restart, const std::string& machine);
    /// "velk16", the file name of the companion helper program.
    static const char* prcExe16Name();
    /// Starts the companion helper program with `args`, preceded by "-wait " when `wait` is
    /// true, and returns its process id. The helper is the first regular file named
    /// `prcExe16Name()` that the user may execute, in the program's directory
    /// (`staticData().exePath`), then in the absolute directories of PATH; never in the working
    /// directory. Throws CthrowSystem 7 (CthrowBase::ERR_EXECCMD) with the name as parameter and
    /// extra information when it is not found, and the errors of `prcStart`.
    static unsigned long prcStart16(const std::string& args, bool wait);
    /// Starts `program` with `args` (see above) in a new process group and returns its process
    /// id. Throws CthrowSystem 24 (extra information: the program name and the system's text)
    /// when the program is not found or cannot be started.
    static unsigned long prcStart(
        const std::string& program, const std::string& args, bool hidden, int unused);
    /// Runs `program` with `args` (see above) until it has ended, with its standard input at its
    /// end from the start, and appends every byte it writes to its standard output resp. error
    /// to `out` resp. `err`. Returns its exit status, or 128 plus the signal's number when a
    /// signal ended it. Throws CthrowSystem 24 (extra information: the program name and the
    /// system's text) when the pipes or the process cannot be created; nothing is appended then.
    static unsigned long prcExecute(const std::string& program, const std::string& args,
        std::string& out, std::string& err, bool hidden, int unused);
    /// True when the process `id` ended within `ms` milliseconds (0: only looks); returns as
    /// soon as it has. A child started here is collected when it is seen to have ended, and
    /// later waits for its id are true. Throws CthrowSystem 24 (extra information: the system's
    /// text) when the process cannot be watched, for example when no process has that id.
    static bool prcWait(unsigned long id, unsigned long ms);
    /// Ends the process `id` with SIGKILL; true when the signal was delivered. Linux cannot set
    /// another process's exit code, so `exitCode` has no effect. Throws CthrowSystem 24 (extra
    /// information: the system's text) when the process cannot be reached, also for a child
    /// started here that has been collected already.
    static bool prcKill(unsigned long id, unsigned long exitCode);

    // ---- console -----------------------------------------------------------------------------

    /// The handle type of a console window. Linux programs have none.
    using TwindowHandle = void*;

    /// Makes sure the program has usable standard streams for console output: true when
    /// standard output can be written to. Once true, later calls return true at once; at exit
    /// the streams are flushed and `hasConsole()` becomes false again.
    static bool con_init();
    /// True after a successful `con_init` (until exit).
    static bool hasConsole();
    /// Always null: on Linux the console has no window of its own.
    static TwindowHandle con_getWndHandle();

    Ctools() = delete;

private:
    static void con_atexit();

    static std::atomic<bool> conAlloc;
    static std::atomic<TwindowHandle> cHwnd;
};

/// `Ctools::con_init()` under its exported C name.
extern "C" TARKEL_EXPORT bool InitConsole();
/// `Ctools::hasConsole()` under its exported C name.
extern "C" TARKEL_EXPORT bool con_installed();
/// `Ctools::con_getWndHandle()` under its exported C name.
extern "C" TARKEL_EXPORT void* GetConsoleWndHandle();
