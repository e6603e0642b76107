#include "Ccircle3.h"

#include <cmath>
#include <limits>

namespace math {

template <class T>
Ccircle3<T>::Ccircle3()
    : m_radius(std::numeric_limits<T>::quiet_NaN())
{
}

template <class T>
Ccircle3<T>::Ccircle3(Cplane3<T> const& plane, Cpoint3<T> const& center, T const& radius)
    : m_center(center)
    , m_plane(plane)
    , m_radius(std::fabs(radius))
{
}

template <class T> bool Ccircle3<T>::isValid() const
{
    return m_center.isValid() && m_plane.isValid() && !std::isnan(m_radius);
}

template <class T> void Ccircle3<T>::invalidate()
{
    m_radius = std::numeric_limits<T>::quiet_NaN();
}

template class Ccircle3<float>;
template class Ccircle3<double>;

} // namespace math
