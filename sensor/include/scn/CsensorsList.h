#pragma once

#include <algorithm>
#include <vector>

namespace scan {

class Csensor3d;

/// An ordered list of sensors that does not own them: a standard vector of `Csensor3d*` with a
/// search for one sensor by its address.
class CsensorsList : public std::vector<Csensor3d*>
{
public:
    using std::vector<Csensor3d*>::vector;

    /// The first entry that is `sensor` itself (compared by address), or `end()`.
    iterator searchSensor(const Csensor3d& sensor) { return std::find(begin(), end(), &sensor); }
    const_iterator searchSensor(const Csensor3d& sensor) const
    {
        return std::find(begin(), end(), &sensor);
    }
};

} // namespace scan
