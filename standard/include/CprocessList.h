#pragma once

#include "tarkel_0015_export.h"

#include <cstdint>
#include <string>
#include <vector>

/// The processes running on the machine with their processor times, read from the process table
/// ("/proc"), followed by a total record.
///
/// `list` and `searchProc` fill a cache although they are const: an object is used by one thread
/// at a time.
class TARKEL_EXPORT CprocessList
{
public:
    /// One process.
    struct Tproc
    {
        /// The base name of the executable when it can be read, else the kernel's task name; at
        /// most 255 bytes. "_Total" for the total record.
        std::string name;
        /// The process id; 0 for the total record.
        std::int32_t id = -1;
        /// Processor time in user and system mode, in milliseconds (clock-tick resolution); the
        /// sum of all processes for the total record.
        double time = 0.0;
    };
    using TprocList = std::vector<Tproc>;

    /// An empty list.
    CprocessList();
    CprocessList(const CprocessList& other);
    CprocessList& operator=(const CprocessList& other);
    virtual ~CprocessList();

    /// The list, in the order of the process table, with "_Total" (id 0, the sum of the times)
    /// as its last record. With `refresh` the list is emptied first; an empty list is built
    /// before it is returned. When the table cannot be read, an Error (level 400) "Build process
    /// list: reading /proc failed with error code: <errno>." is logged and the list stays empty.
    const TprocList& list(bool refresh) const;
    /// The first record whose name equals `name` exactly, or null; `refresh` as for `list`. The
    /// pointer is valid until the list is rebuilt.
    const Tproc* searchProc(const std::string& name, bool refresh) const;

private:
    bool _buildList() const;

    mutable TprocList m_list;
};
