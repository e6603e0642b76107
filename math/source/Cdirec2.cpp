/*
 * Holds a 2D direction of unit length. Assigning a point normalises it, and a zero vector becomes
 * the invalid direction (NaN x, 0 y). Four axis directions are provided as constants.
 */
#include "Cdirec2.h"

#include <limits>

namespace math {

template <class T>
Cdirec2<T>::Cdirec2(Cpoint2<T> const& p)
    : Base(p)
{
}

template <class T>
Cdirec2<T>::Cdirec2(T x, T y)
    : Base(Cpoint2<T>(x, y))
{
}

template <class T>
Cdirec2<T>::Cdirec2(Base const& d)
    : Base(d)
{
}

template <class T> Cdirec2<T>& Cdirec2<T>::operator=(Base const& d)
{
    Base::operator=(d);
    return *this;
}

// Example: (3,4) becomes (0.6,0.8); (0,0) becomes (NaN, 0) instead of dividing by zero.
template <class T> Cdirec2<T>& Cdirec2<T>::operator=(Cpoint2<T> const& p)
{
    Cpoint2<T>::operator=(p);
    const T len = this->length();
    if (len == 0) {
        this->x = std::numeric_limits<T>::quiet_NaN();
        this->y = 0;
    } else {
        this->x /= len;
        this->y /= len;
    }
    return *this;
}

template <class T> Cdirec2<T> Cdirec2<T>::perp() const
{
    // Turns the direction 90 degrees counter-clockwise: (1,0) gives (0,1).
    return Cdirec2(-this->y, this->x, true);
}

template <class T> const Cdirec2<T> Cdirec2<T>::posX(1, 0, true);
template <class T> const Cdirec2<T> Cdirec2<T>::negX(-1, 0, true);
template <class T> const Cdirec2<T> Cdirec2<T>::posY(0, 1, true);
template <class T> const Cdirec2<T> Cdirec2<T>::negY(0, -1, true);

template class Cdirec2<float>;
template class Cdirec2<double>;

} // namespace math
