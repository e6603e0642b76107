#pragma once

#include "Cpoint2.h"

#include <vector>

namespace math {

/// A list of 2D points (T = float, double), in the order given.
template <class T> class CpntN2
{
public:
    CpntN2() = default;

    std::vector<Cpoint2<T>> const& points() const { return m_points; }
    std::vector<Cpoint2<T>>& points() { return m_points; }

private:
    std::vector<Cpoint2<T>> m_points;
};

} // namespace math
