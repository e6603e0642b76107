#pragma once

#include "CdirecBase.h"
#include "Cpoint3.h"

namespace math {

/// A unit direction of space (T = float, double). Invalid when a component is NaN.
template <class T> class Cdirec3 : public CdirecBase<Cpoint3<T>>
{
    using Base = CdirecBase<Cpoint3<T>>;

public:
    /// The invalid direction (x = NaN).
    Cdirec3() = default;
    /// Normalises (x, y, z); a zero-length vector gives x = NaN, the others kept.
    Cdirec3(T x, T y, T z)
        : Base(Cpoint3<T>(x, y, z))
    {
    }
    /// Copies the point, then normalises.
    Cdirec3(Cpoint3<T> const& p)
        : Base(p)
    {
    }
    /// Plain copy, no normalisation.
    Cdirec3(Base const& d)
        : Base(d)
    {
    }
    Cdirec3& operator=(Cdirec3 const& d) = default;
    /// Normalising assignment.
    Cdirec3& operator=(Cpoint3<T> const& p)
    {
        Cpoint3<T>::operator=(p);
        this->normalize();
        return *this;
    }
    /// The opposite direction, still unit. Returned as a `Cdirec3`, so a line built from a point
    /// and the negated direction takes it as its direction, not as a second point.
    Cdirec3 operator-() const { return Cdirec3(Base::operator-()); }
    using Base::operator-;
};

} // namespace math
