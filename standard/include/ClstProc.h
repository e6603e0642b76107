#pragma once

#include "tarkel_0015_export.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

/// Name and id of every process running on the machine, read from the process table ("/proc").
/// A process's name is the base name of its executable when that can be read, else the kernel's
/// task name. Unlike `CprocessList`, the entries hold no total.
///
/// No locks: an object is used by one thread at a time.
class TARKEL_EXPORT ClstProc
{
public:
    /// One process: name and id.
    using Tentry = std::pair<std::string, std::int32_t>;

    /// Indices -1, no entries, then `initCounts()`.
    ClstProc();
    ClstProc(const ClstProc& other);
    ClstProc& operator=(const ClstProc& other);
    virtual ~ClstProc();

    /// True when both indices were set, i.e. the process table could be read at construction.
    bool isValid() const;
    /// Rebuilds the entries from the process table; false (no entries) when the object is not
    /// valid or the table cannot be read.
    bool updateLst() const;
    /// The number of entries of the last update.
    std::size_t size() const;
    /// The id of the first entry of the last update whose name equals `name`, ASCII case
    /// ignored, after `name` lost its extension: when it holds a ".", the first of ".com",
    /// ".exe", ".sys" and ".bat" (in this order, case ignored) found from that first dot on cuts
    /// it ("NOTEPAD.EXE" looks for "notepad"). -1 when the object is not valid or none matches.
    std::int32_t searchID(std::string name) const;
    /// One line per entry: the name, ": (", the id and ")". Nothing when the object is not valid.
    void dump(std::ostream& out) const;

    /// The entries of the last update, in the order of the process table.
    const std::vector<Tentry>& entries() const { return m_entries; }

    /// "Process", the name of the process object.
    static const char* strProcess();
    /// "ID Process", the name of the process-id counter.
    static const char* strProcessID();

protected:
    /// Sets the object index to 230 and the counter index to 784 (the standard indices of the
    /// process object and its id counter) when the process table can be read; else leaves both
    /// at -1.
    void initCounts();

private:
    bool _updateLst() const;

    std::int32_t m_objectIndex = -1;
    std::int32_t m_counterIndex = -1;
    mutable std::vector<Tentry> m_entries;
};
