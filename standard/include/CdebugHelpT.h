#pragma once

#include "CallocNoTrack.h"
#include "CdebugHelpBase.h"
#include "TcallStack.h"
#include "tarkel_0015_export.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace core {

/// The debug help with its records, module list and source-file filter on allocator `Alloc`:
/// `std::allocator` for exceptions, `core::CallocNoTrack` for the memory tracker, whose own
/// bookkeeping must stay off the tracked heap.
///
/// The source-file filter hides frames from listings: a frame whose source file contains one of
/// the filter's fragments is left out (compared in lower case). Frames without a known source
/// file are always listed.
template <template <class> class Alloc> class TARKEL_EXPORT CdebugHelpT : public CdebugHelpBase
{
public:
    using Tstring = std::basic_string<char, std::char_traits<char>, Alloc<char>>;
    using TcallStack = TcallStackT<Alloc>;

    /// The module list on `Alloc`.
    class Tmodules : public TmodulesBase
    {
    public:
        void add(const std::string& name, std::uintptr_t base, std::size_t size) override;
        std::size_t count() const override { return m_entries.size(); }
        Tmodule entry(std::size_t index) const override;
        void setSymbolsLoaded(std::size_t index) override;

    private:
        struct Tentry
        {
            std::uintptr_t base = 0;
            std::size_t size = 0;
            bool symbolsLoaded = false;
        };
        using Tmap = std::map<Tstring, Tentry, std::less<Tstring>,
            Alloc<std::pair<const Tstring, Tentry>>>;
        typename Tmap::const_iterator at(std::size_t index) const;

        Tmap m_entries;
    };

    /// Not initialised, empty filter.
    CdebugHelpT();
    ~CdebugHelpT() override;

    /// Replaces the filter by the fragments of the null-terminated list `fragments` (null: no
    /// fragment), stored in lower case; file names are then compared in lower case.
    void setSrcFileFilter(const char* const* fragments);
    /// Empties the filter: every frame is listed.
    void clearSrcFileFilter() { setSrcFileFilter(nullptr); }
    /// True when the filter hides frames of source file `file`.
    bool srcFileHidden(const std::string& file) const;

    /// Resolves every address of `record` (return addresses), innermost first, leaving out the
    /// frames the filter hides. Holds the lock throughout.
    std::vector<Tframe> resolve(const TcallStackBase& record) const;
    using CdebugHelpBase::resolve;

    /// The listing of `record`: `indent` and "Aufrufliste:"; when the record is incomplete,
    /// `indent`, two blanks and "möglichwerweise unvollständig"; then for each frame the filter
    /// keeps, `indent`, two blanks and its frame text. Every line ends in a line feed.
    std::string callStackText(const TcallStackBase& record, const std::string& indent) const;

private:
    bool hiddenLocked(const std::string& file) const;

    std::vector<Tstring, Alloc<Tstring>> m_filter;
    bool m_lowerCase = true;
};

extern template class CdebugHelpT<std::allocator>;
extern template class CdebugHelpT<CallocNoTrack>;

} // namespace core
