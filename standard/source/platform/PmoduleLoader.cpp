#include "platform/PmoduleLoader.h"

#include "platform/PfileSystem.h"
#include "platform/PmoduleFile.h"
#include "platform/PsysCalls.h"
#include "platform/Psystem.h"

#include <cerrno>
#include <cstddef>
#include <dlfcn.h>
#include <link.h>
#include <set>

namespace platform {

namespace {

bool isAbsolute(const std::string& path)
{
    return !path.empty() && path[0] == '/';
}

std::string joined(const std::string& dir, const std::string& name)
{
    return dir.back() == '/' ? dir + name : dir + '/' + name;
}

bool isRegularFile(const std::string& path)
{
    return entryKind(path) == TentryKind::file;
}

// The loader reports failures as text only. The texts of a missing file end with the system's
// text for ENOENT, in the same language, so that part is compared; the texts of missing symbols
// and symbol versions are never translated.
TloadError classified(const char* message)
{
    TloadError error;
    error.text = message ? message : "unknown error";
    const std::string notFound = errorText(ENOENT);
    if (!notFound.empty() && error.text.find(notFound) != std::string::npos)
        error.kind = EloadFailure::missing;
    else if (error.text.find("undefined symbol") != std::string::npos
        || (error.text.find("version `") != std::string::npos
            && error.text.find("not found") != std::string::npos))
        error.kind = EloadFailure::symbol;
    else
        error.kind = EloadFailure::other;
    return error;
}

void* openPath(const std::string& file, TloadError& error)
{
    sysCalls().dlerror();
    void* handle = sysCalls().dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        error = classified(sysCalls().dlerror());
    return handle;
}

// Loads the libraries that `file` needs from `dir`, those they need first. A library that is
// loaded matches later references to its name, so the module's own load then finds it there
// whatever the system's search order says.
class Cpreloader
{
public:
    explicit Cpreloader(const std::string& dir)
        : m_dir(dir)
    {
    }
    ~Cpreloader()
    {
        for (auto it = m_handles.rbegin(); it != m_handles.rend(); ++it)
            sysCalls().dlclose(*it);
    }
    Cpreloader(const Cpreloader&) = delete;
    Cpreloader& operator=(const Cpreloader&) = delete;

    bool preload(const std::string& file, TloadError& error)
    {
        std::vector<unsigned char> image;
        TmoduleLinks links;
        // A file that cannot be read or walked is left to the loader, which reports it.
        if (readWholeFile(file, image) != 0 || !moduleLinks(image, file, links))
            return true;
        image = std::vector<unsigned char>();
        for (const std::string& name : links.imports) {
            if (name.find('/') != std::string::npos)
                continue;
            const std::string candidate = joined(m_dir, name);
            if (!isRegularFile(candidate) || !m_visited.insert(candidate).second)
                continue;
            if (!preload(candidate, error))
                return false;
            void* handle = openPath(candidate, error);
            if (!handle)
                return false;
            m_handles.push_back(handle);
        }
        return true;
    }

private:
    std::string m_dir;
    std::set<std::string> m_visited;
    std::vector<void*> m_handles;
};

// The directories the loader searches for a library requested by the program (without the
// loader's cache).
std::vector<std::string> loaderDirectories()
{
    std::vector<std::string> dirs;
    void* program = sysCalls().dlopen(nullptr, RTLD_LAZY);
    if (!program)
        return dirs;
    Dl_serinfo size = {};
    if (sysCalls().dlinfo(program, RTLD_DI_SERINFOSIZE, &size) == 0
        && size.dls_size >= sizeof(Dl_serinfo)) {
        std::vector<std::max_align_t> buffer(
            (size.dls_size + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t));
        auto* info = reinterpret_cast<Dl_serinfo*>(buffer.data());
        *info = size;
        if (sysCalls().dlinfo(program, RTLD_DI_SERINFOSIZE, info) == 0
            && sysCalls().dlinfo(program, RTLD_DI_SERINFO, info) == 0) {
            for (unsigned i = 0; i < info->dls_cnt; ++i) {
                if (info->dls_serpath[i].dls_name)
                    dirs.emplace_back(info->dls_serpath[i].dls_name);
            }
        }
    }
    sysCalls().dlclose(program);
    return dirs;
}

// The file of a library of that name which the process has loaded already, or "".
std::string loadedLibraryFile(const std::string& name)
{
    void* handle = sysCalls().dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (!handle)
        return std::string();
    std::string file;
    link_map* map = nullptr;
    if (sysCalls().dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name)
        file = map->l_name;
    sysCalls().dlclose(handle);
    return isAbsolute(file) && isRegularFile(file) ? file : std::string();
}

} // namespace

TmoduleHandle* moduleOpen(const std::string& name, const std::string& searchDir,
    const std::vector<std::string>& moreDirs, TloadError& error)
{
    error = TloadError();
    const bool useSearchDir = isAbsolute(searchDir);
    std::string file;
    if (isAbsolute(name)) {
        file = name;
    } else {
        std::vector<std::string> dirs;
        if (useSearchDir)
            dirs.push_back(searchDir);
        dirs.insert(dirs.end(), moreDirs.begin(), moreDirs.end());
        for (const std::string& dir : dirs) {
            if (isAbsolute(dir) && isRegularFile(joined(dir, name))) {
                file = joined(dir, name);
                break;
            }
        }
        if (file.empty() && name.find('/') != std::string::npos) {
            error.kind = EloadFailure::missing;
            error.text = name + ": " + errorText(ENOENT);
            return nullptr;
        }
    }
    if (file.empty())
        return static_cast<TmoduleHandle*>(openPath(name, error));

    Cpreloader preloader(useSearchDir ? searchDir : std::string());
    if (useSearchDir && !preloader.preload(file, error))
        return nullptr;
    return static_cast<TmoduleHandle*>(openPath(file, error));
}

bool moduleClose(TmoduleHandle* module)
{
    return !module || sysCalls().dlclose(module) == 0;
}

bool moduleKeepLoaded(const std::string& name)
{
    // An empty name would stand for the program itself.
    if (name.empty())
        return false;
    void* handle = sysCalls().dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
    if (!handle) {
        sysCalls().dlerror();
        return false;
    }
    // The mark stays on the library; the reference this call took is given back.
    sysCalls().dlclose(handle);
    return true;
}

void* moduleSymbol(TmoduleHandle* module, const std::string& name, TloadError& error)
{
    sysCalls().dlerror();
    void* address = sysCalls().dlsym(module, name.c_str());
    if (!address) {
        if (const char* message = sysCalls().dlerror()) {
            error.kind = EloadFailure::symbol;
            error.text = message;
        }
    }
    return address;
}

std::string findLibraryFile(const std::string& name)
{
    if (name.empty())
        return std::string();
    if (name.find('/') != std::string::npos)
        return isRegularFile(name) ? name : std::string();
    std::string file = loadedLibraryFile(name);
    if (!file.empty())
        return file;
    for (const std::string& dir : loaderDirectories()) {
        if (isAbsolute(dir) && isRegularFile(joined(dir, name)))
            return joined(dir, name);
    }
    return std::string();
}

} // namespace platform
