#pragma once

#include <vector>

namespace scan {

class Csensor3d;

/// An ordered list of sensors that it does not own: the operations of a standard vector and
/// `searchSensor`.
class CsensorsList : public std::vector<Csensor3d*>
{
public:
    /// The first entry that is this very sensor (compared by address), or `end()`.
    iterator searchSensor(const Csensor3d& sensor)
    {
        iterator it = begin();
        while (it != end() && *it != &sensor)
            ++it;
        return it;
    }
    const_iterator searchSensor(const Csensor3d& sensor) const
    {
        const_iterator it = begin();
        while (it != end() && *it != &sensor)
            ++it;
        return it;
    }
};

} // namespace scan
