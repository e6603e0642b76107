#pragma once

#include "CdirecBase.h"
#include "Cpoint2.h"
#include "numvo_0015_export.h"

namespace math {

/// A unit direction of the plane (T = float, double). Invalid when x or y is NaN.
template <class T> class NUMVO_EXPORT Cdirec2 : public CdirecBase<Cpoint2<T>>
{
    using Base = CdirecBase<Cpoint2<T>>;

public:
    /// The invalid direction (x = NaN).
    Cdirec2() = default;
    /// Copies the point, then normalises; a zero-length point gives x = NaN.
    Cdirec2(Cpoint2<T> const& p);
    /// Normalises (x, y).
    Cdirec2(T x, T y);
    /// Plain copy, no normalisation.
    Cdirec2(Base const& d);

    Cdirec2& operator=(Cdirec2 const& d) = default;
    /// Plain copy, no normalisation.
    Cdirec2& operator=(Base const& d);
    /// Normalising assignment; a zero-length point gives x = NaN and y = 0.
    Cdirec2& operator=(Cpoint2<T> const& p);

    /// (-y, x): the direction turned by +90 degrees (counter-clockwise, y axis up), still unit.
    Cdirec2 perp() const;
    /// The opposite direction, still unit. Returned as a `Cdirec2`, so a line built from a point
    /// and the negated direction takes it as its direction, not as a second point.
    Cdirec2 operator-() const { return Cdirec2(-this->x, -this->y, true); }
    using Base::operator-;

    static const Cdirec2 posX; ///< (1, 0)
    static const Cdirec2 negX; ///< (-1, 0)
    static const Cdirec2 posY; ///< (0, 1)
    static const Cdirec2 negY; ///< (0, -1)

private:
    /// Stores x and y unchanged, no normalisation; the bool only selects this form.
    constexpr Cdirec2(T x, T y, bool)
        : Base(Cpoint2<T>(x, y), true)
    {
    }
};

} // namespace math
