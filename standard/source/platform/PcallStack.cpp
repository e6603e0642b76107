#include "platform/PcallStack.h"

#include "platform/PsysCalls.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>
#include <unwind.h>

#ifdef TALVOR_HAVE_LIBDW
#include <elfutils/libdw.h>
#include <elfutils/libdwelf.h>
#include <elfutils/libdwfl.h>
#include <libelf.h>
#endif

namespace platform {

// --- stack walks ---

namespace {

// Both walks start with frames of their own (and, in sanitizer builds, of interceptors): they
// find the return address into the function that called captureStack and store what lies
// beyond it and `skip` more frames.

struct TunwindState
{
    std::uintptr_t* frames;
    std::size_t maxFrames;
    std::uintptr_t anchor;
    std::size_t skip;
    bool anchorSeen = false;
    std::size_t seen = 0;
    std::size_t stored = 0;
    bool limitReached = false;
    bool endReached = false;
};

// Frames looked at for the anchor before the walk is given up.
constexpr std::size_t kAnchorSearch = 16;

_Unwind_Reason_Code unwindStep(_Unwind_Context* context, void* data)
{
    TunwindState& state = *static_cast<TunwindState*>(data);
    const std::uintptr_t ip = _Unwind_GetIP(context);
    if (ip == 0) {
        // The outermost frame's caller.
        state.endReached = true;
        return _URC_END_OF_STACK;
    }
    if (!state.anchorSeen) {
        state.anchorSeen = ip == state.anchor;
        return ++state.seen < kAnchorSearch || state.anchorSeen ? _URC_NO_REASON : _URC_NORMAL_STOP;
    }
    if (state.skip > 0) {
        --state.skip;
        return _URC_NO_REASON;
    }
    if (state.stored == state.maxFrames) {
        state.limitReached = true;
        return _URC_NORMAL_STOP;
    }
    state.frames[state.stored++] = ip;
    return _URC_NO_REASON;
}

// The C library's walk into a buffer of its own, then the wanted part is copied out.
std::size_t libraryWalk(std::uintptr_t* frames, std::size_t maxFrames, std::size_t skip,
    std::uintptr_t anchor, bool& complete)
{
    const std::size_t limit = static_cast<std::size_t>(INT32_MAX) - kAnchorSearch - 1;
    skip = std::min(skip, limit);
    maxFrames = std::min(maxFrames, limit - skip);
    const std::size_t wanted = kAnchorSearch + skip + maxFrames + 1;
    void* local[128];
    void** buffer = local;
    if (wanted > sizeof local / sizeof local[0]) {
        buffer = static_cast<void**>(std::malloc(wanted * sizeof(void*)));
        if (!buffer) {
            complete = false;
            return 0;
        }
    }
    const std::size_t got
        = static_cast<std::size_t>(std::max(::backtrace(buffer, static_cast<int>(wanted)), 0));
    std::size_t first = got;
    for (std::size_t i = 0; i < std::min(got, kAnchorSearch); ++i) {
        if (reinterpret_cast<std::uintptr_t>(buffer[i]) == anchor) {
            first = i + 1 + skip;
            break;
        }
    }
    // Without the anchor the walk could not start; otherwise it reached the outermost frame,
    // as far as the C library tells.
    complete = first <= got;
    std::size_t stored = 0;
    for (std::size_t i = first; i < got && stored < maxFrames; ++i)
        frames[stored++] = reinterpret_cast<std::uintptr_t>(buffer[i]);
    if (buffer != local)
        std::free(buffer);
    return stored;
}

} // namespace

// Not inlined: its return address is the anchor of the walks.
__attribute__((noinline)) std::size_t captureStack(
    std::uintptr_t* frames, std::size_t maxFrames, std::size_t skip, bool library, bool& complete)
{
    if (maxFrames == 0) {
        complete = true;
        return 0;
    }
    const std::uintptr_t anchor = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
    if (library)
        return libraryWalk(frames, maxFrames, skip, anchor, complete);
    TunwindState state { frames, maxFrames, anchor, skip };
    const _Unwind_Reason_Code rc = _Unwind_Backtrace(&unwindStep, &state);
    complete
        = state.anchorSeen && (state.limitReached || state.endReached || rc == _URC_END_OF_STACK);
    return state.stored;
}

// --- symbols ---

namespace {

std::string demangle(const char* name)
{
    if (!name || !*name)
        return std::string();
    int status = 0;
    char* plain = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    if (status != 0 || !plain)
        return name;
    std::string result(plain);
    std::free(plain);
    return result;
}

std::string dynamicSymbolName(std::uintptr_t address)
{
    Dl_info info {};
    if (sysCalls().dladdr(reinterpret_cast<const void*>(address), &info) == 0 || !info.dli_sname)
        return std::string();
    return demangle(info.dli_sname);
}

} // namespace

const char* symbolLibraryName()
{
    return "libdw.so.1";
}

#ifdef TALVOR_HAVE_LIBDW

namespace {

std::string hexBytes(const unsigned char* bytes, int count)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < count; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

// The build id of an open ELF file, as hex digits; "" when it has none.
std::string fileBuildId(int fd)
{
    Elf* elf = elf_begin(fd, ELF_C_READ_MMAP, nullptr);
    if (!elf)
        return std::string();
    const void* bits = nullptr;
    const ssize_t n = dwelf_elf_gnu_build_id(elf, &bits);
    std::string id
        = n > 0 ? hexBytes(static_cast<const unsigned char*>(bits), static_cast<int>(n)) : "";
    elf_end(elf);
    return id;
}

// Opens `path` when it is an absolute path of a file whose build id is `buildId` (any file
// when the module has none). Returns the descriptor and hands libdwfl a copy of the name.
int openDebugFile(const std::string& path, const std::string& buildId, char** foundName)
{
    if (path.empty() || path[0] != '/')
        return -1;
    const int fd = sysCalls().open(path.c_str(), O_RDONLY, 0);
    if (fd < 0)
        return -1;
    if (!buildId.empty() && fileBuildId(fd) != buildId) {
        sysCalls().close(fd);
        return -1;
    }
    if (foundName)
        *foundName = ::strdup(path.c_str());
    return fd;
}

std::string directoryOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Where a module's separate debug file may lie: by build id under /usr/lib/debug, then by its
// debug link beside the module, in the module's ".debug" folder and under /usr/lib/debug. The
// standard search of libdwfl is not used: it asks debuginfod servers over the network when the
// environment names some, which has no place in a leak report or an exception text.
int findDebugInfo(Dwfl_Module* module, void**, const char*, Dwarf_Addr, const char* fileName,
    const char* debugLink, GElf_Word, char** foundName)
{
    const unsigned char* bits = nullptr;
    GElf_Addr vaddr = 0;
    const int n = dwfl_module_build_id(module, &bits, &vaddr);
    const std::string buildId = n > 0 ? hexBytes(bits, n) : std::string();
    if (buildId.size() > 2) {
        const int fd = openDebugFile(
            "/usr/lib/debug/.build-id/" + buildId.substr(0, 2) + "/" + buildId.substr(2) + ".debug",
            buildId, foundName);
        if (fd >= 0)
            return fd;
    }
    if (!debugLink || !*debugLink || !fileName || fileName[0] != '/')
        return -1;
    const std::string dir = directoryOf(fileName);
    const std::string candidates[] = { dir + "/" + debugLink, dir + "/.debug/" + debugLink,
        "/usr/lib/debug" + dir + "/" + debugLink };
    for (const std::string& candidate : candidates) {
        if (candidate == fileName)
            continue;
        const int fd = openDebugFile(candidate, buildId, foundName);
        if (fd >= 0)
            return fd;
    }
    return -1;
}

const Dwfl_Callbacks s_callbacks = { &dwfl_linux_proc_find_elf, &findDebugInfo, nullptr, nullptr };

} // namespace

struct TsymbolSession
{
    Dwfl* dwfl = nullptr;
};

namespace {

// Lists the process's modules anew: modules loaded since are added, unloaded ones dropped,
// the others keep what was read of them.
bool reportModules(Dwfl* dwfl, std::string* error)
{
    dwfl_report_begin(dwfl);
    const int rc = dwfl_linux_proc_report(dwfl, ::getpid());
    const int end = dwfl_report_end(dwfl, nullptr, nullptr);
    if (rc == 0 && end == 0)
        return true;
    if (error) {
        if (rc > 0)
            *error = std::strerror(rc);
        else
            *error = dwfl_errmsg(-1);
    }
    return false;
}

Dwfl_Module* moduleOf(Dwfl* dwfl, std::uintptr_t address)
{
    if (Dwfl_Module* module = dwfl_addrmodule(dwfl, address))
        return module;
    // A library loaded after the last listing.
    if (!reportModules(dwfl, nullptr))
        return nullptr;
    return dwfl_addrmodule(dwfl, address);
}

} // namespace

TsymbolSession* symbolSessionOpen(std::string& error)
{
    Dwfl* dwfl = dwfl_begin(&s_callbacks);
    if (!dwfl) {
        error = dwfl_errmsg(-1);
        return nullptr;
    }
    if (!reportModules(dwfl, &error)) {
        dwfl_end(dwfl);
        return nullptr;
    }
    TsymbolSession* session = new (std::nothrow) TsymbolSession;
    if (!session) {
        dwfl_end(dwfl);
        error = std::strerror(ENOMEM);
        return nullptr;
    }
    session->dwfl = dwfl;
    return session;
}

void symbolSessionClose(TsymbolSession* session)
{
    if (!session)
        return;
    dwfl_end(session->dwfl);
    delete session;
}

std::string symbolFunction(TsymbolSession& session, std::uintptr_t address)
{
    std::string name = dynamicSymbolName(address);
    if (!name.empty())
        return name;
    Dwfl_Module* module = moduleOf(session.dwfl, address);
    if (!module)
        return std::string();
    return demangle(dwfl_module_addrname(module, address));
}

bool symbolSourceLine(TsymbolSession& session, std::uintptr_t address, std::string& file, int& line)
{
    file.clear();
    line = -1;
    Dwfl_Module* module = moduleOf(session.dwfl, address);
    if (!module)
        return false;
    // Only code of a compilation unit has lines: the line tables alone would give code without
    // debug information (a start-up file) the last line before it.
    Dwarf_Addr bias = 0;
    if (!dwfl_module_addrdie(module, address, &bias))
        return false;
    Dwfl_Line* info = dwfl_module_getsrc(module, address);
    if (!info)
        return false;
    int lineNo = 0;
    const char* name = dwfl_lineinfo(info, nullptr, &lineNo, nullptr, nullptr, nullptr);
    if (!name || !*name)
        return false;
    file = name;
    line = lineNo > 0 ? lineNo : -1;
    return true;
}

namespace {

int collectModule(Dwfl_Module* module, void**, const char* name, Dwarf_Addr, void* data)
{
    Dwarf_Addr start = 0;
    Dwarf_Addr end = 0;
    dwfl_module_info(module, nullptr, &start, &end, nullptr, nullptr, nullptr, nullptr);
    auto& list = *static_cast<std::vector<TloadedModule>*>(data);
    if (name && name[0] == '/' && end > start) {
        list.push_back(TloadedModule {
            name, static_cast<std::uintptr_t>(start), static_cast<std::size_t>(end - start) });
    }
    return DWARF_CB_OK;
}

} // namespace

std::vector<TloadedModule> symbolModules(TsymbolSession& session)
{
    std::vector<TloadedModule> list;
    reportModules(session.dwfl, nullptr);
    dwfl_getmodules(session.dwfl, &collectModule, &list, 0);
    std::sort(list.begin(), list.end(),
        [](const TloadedModule& a, const TloadedModule& b) { return a.base < b.base; });
    return list;
}

bool symbolLoadModule(TsymbolSession& session, std::uintptr_t base)
{
    Dwfl_Module* module = dwfl_addrmodule(session.dwfl, base);
    if (!module)
        return false;
    Dwarf_Addr bias = 0;
    return dwfl_module_getdwarf(module, &bias) != nullptr;
}

#else // a build without the debug-information library: function names only

struct TsymbolSession
{
};

TsymbolSession* symbolSessionOpen(std::string& error)
{
    TsymbolSession* session = new (std::nothrow) TsymbolSession;
    if (!session)
        error = std::strerror(ENOMEM);
    return session;
}

void symbolSessionClose(TsymbolSession* session)
{
    delete session;
}

std::string symbolFunction(TsymbolSession&, std::uintptr_t address)
{
    return dynamicSymbolName(address);
}

bool symbolSourceLine(TsymbolSession&, std::uintptr_t, std::string& file, int& line)
{
    file.clear();
    line = -1;
    return false;
}

std::vector<TloadedModule> symbolModules(TsymbolSession&)
{
    return {};
}

bool symbolLoadModule(TsymbolSession&, std::uintptr_t)
{
    return false;
}

#endif

// --- memory ---

namespace {

// Without process_vm_readv (a sandbox may refuse it): the kernel copies the bytes into a pipe
// and reports a bad address instead of faulting.
bool readThroughPipe(const void* address, void* buffer, std::size_t size)
{
    int fds[2];
    if (sysCalls().pipe2(fds, O_NONBLOCK) != 0)
        return false;
    const char* from = static_cast<const char*>(address);
    char* to = static_cast<char*>(buffer);
    bool ok = true;
    while (ok && size > 0) {
        const std::size_t chunk = std::min<std::size_t>(size, 4096);
        const ssize_t written = sysCalls().write(fds[1], from, chunk);
        if (written <= 0) {
            ok = false;
            break;
        }
        std::size_t got = 0;
        while (got < static_cast<std::size_t>(written)) {
            const ssize_t n
                = sysCalls().read(fds[0], to + got, static_cast<std::size_t>(written) - got);
            if (n <= 0) {
                ok = false;
                break;
            }
            got += static_cast<std::size_t>(n);
        }
        from += written;
        to += written;
        size -= static_cast<std::size_t>(written);
    }
    sysCalls().close(fds[0]);
    sysCalls().close(fds[1]);
    return ok;
}

} // namespace

bool readMemory(const void* address, void* buffer, std::size_t size)
{
    if (size == 0)
        return true;
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(address);
    if (start + size < start)
        return false;
    iovec local { buffer, size };
    iovec remote { const_cast<void*>(address), size };
    const ssize_t n = sysCalls().process_vm_readv(::getpid(), &local, 1, &remote, 1, 0);
    if (n == static_cast<ssize_t>(size))
        return true;
    if (n >= 0 || errno == EFAULT)
        return false;
    return readThroughPipe(address, buffer, size);
}

bool memoryReadable(const void* address, std::size_t size)
{
    char scratch[4096];
    const char* next = static_cast<const char*>(address);
    while (size > 0) {
        const std::size_t chunk = std::min(size, sizeof scratch);
        if (!readMemory(next, scratch, chunk))
            return false;
        next += chunk;
        size -= chunk;
    }
    return true;
}

void debuggerOutput(const std::string& text)
{
    const char* next = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = sysCalls().write(STDERR_FILENO, next, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        next += n;
        left -= static_cast<std::size_t>(n);
    }
}

} // namespace platform
