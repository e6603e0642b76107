/*
 * Turns recorded call stacks into resolved frames and indented text, leaving out frames whose
 * source file matches a filter. Tmodules keeps modules in a map keyed by name and reaches entries
 * by position. setSrcFileFilter stores lowercased fragments, and resolve resolves each address
 * while holding lock(), checking it with hiddenLocked. Methods ending in Locked expect the caller
 * to hold that lock already. callStackText builds its text from resolve.
 */
#include "CdebugHelpT.h"

#include "Csingleton.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace core {

namespace {

// Copies the text into S and lowercases each byte; the cast to unsigned char keeps tolower defined
// for bytes above 0x7f.
template <class S> S lowerCase(const char* text)
{
    S out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

} // namespace

template <template <class> class Alloc>
void CdebugHelpT<Alloc>::Tmodules::add(
    const std::string& name, std::uintptr_t base, std::size_t size)
{
    Tentry entry;
    entry.base = base;
    entry.size = size;
    // emplace does nothing when the name is already a key, so a second add under the same name
    // keeps the first base and size.
    m_entries.emplace(Tstring(name.c_str(), name.size()), entry);
}

template <template <class> class Alloc>
typename CdebugHelpT<Alloc>::Tmodules::Tmap::const_iterator CdebugHelpT<Alloc>::Tmodules::at(
    std::size_t index) const
{
    // Walks the map from its start, so each lookup takes index steps; index must be below the
    // number of entries.
    return std::next(m_entries.begin(), static_cast<std::ptrdiff_t>(index));
}

template <template <class> class Alloc>
CdebugHelpBase::Tmodule CdebugHelpT<Alloc>::Tmodules::entry(std::size_t index) const
{
    const auto it = at(index);
    Tmodule module;
    module.name.assign(it->first.data(), it->first.size());
    module.base = it->second.base;
    module.size = it->second.size;
    module.symbolsLoaded = it->second.symbolsLoaded;
    return module;
}

template <template <class> class Alloc>
void CdebugHelpT<Alloc>::Tmodules::setSymbolsLoaded(std::size_t index)
{
    // The map's values may change in place; only the keys are constant.
    auto it = m_entries.begin();
    std::advance(it, static_cast<std::ptrdiff_t>(index));
    it->second.symbolsLoaded = true;
}

template <template <class> class Alloc> CdebugHelpT<Alloc>::CdebugHelpT()
{
    m_modules = new Tmodules;
}

template <template <class> class Alloc> CdebugHelpT<Alloc>::~CdebugHelpT() = default;

template <template <class> class Alloc>
void CdebugHelpT<Alloc>::setSrcFileFilter(const char* const* fragments)
{
    CclassLockGuard guard(lock());
    m_filter.clear();
    // Fragments are stored lowercased and file names are lowercased the same way before the
    // search, so the match ignores case.
    m_lowerCase = true;
    // A null list, or one whose first entry is null, leaves the filter empty, and an empty filter
    // hides no file.
    for (; fragments && *fragments; ++fragments)
        m_filter.push_back(lowerCase<Tstring>(*fragments));
}

template <template <class> class Alloc>
bool CdebugHelpT<Alloc>::hiddenLocked(const std::string& file) const
{
    if (m_filter.empty() || file.empty())
        return false;
    const Tstring name = m_lowerCase ? lowerCase<Tstring>(file.c_str()) : Tstring(file.c_str());
    // A file is hidden when any fragment occurs anywhere in its name; for example, fragment
    // "csingleton" hides "src/Csingleton.cpp".
    return std::any_of(m_filter.begin(), m_filter.end(),
        [&name](const Tstring& fragment) { return name.find(fragment) != Tstring::npos; });
}

template <template <class> class Alloc>
bool CdebugHelpT<Alloc>::srcFileHidden(const std::string& file) const
{
    CclassLockGuard guard(lock());
    return hiddenLocked(file);
}

template <template <class> class Alloc>
std::vector<CdebugHelpBase::Tframe> CdebugHelpT<Alloc>::resolve(const TcallStackBase& record) const
{
    std::vector<Tframe> frames;
    CclassLockGuard guard(lock());
    const std::uintptr_t* addresses = record.data();
    for (std::size_t i = 0; i < record.size(); ++i) {
        // The call before each return address is what is resolved.
        Tframe frame = resolveLocked(addresses[i] ? addresses[i] - 1 : 0);
        // The frame reports the return address as recorded, not the adjusted one.
        frame.address = addresses[i];
        if (!hiddenLocked(frame.file))
            frames.push_back(std::move(frame));
    }
    return frames;
}

template <template <class> class Alloc>
std::string CdebugHelpT<Alloc>::callStackText(
    const TcallStackBase& record, const std::string& indent) const
{
    std::string text = indent + Ctransl(Ctransl::MSG_CALLSTACK).str() + "\n";
    if (record.incomplete)
        text += indent + "  " + Ctransl(Ctransl::MSG_INCOMPLETE).str() + "\n";
    for (const Tframe& frame : resolve(record))
        text += indent + "  " + frameText(frame) + "\n";
    return text;
}

// The member definitions exist only here, so these are the two allocators the class can be used
// with.
template class CdebugHelpT<std::allocator>;
template class CdebugHelpT<CallocNoTrack>;

} // namespace core
