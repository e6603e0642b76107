#pragma once

#include <cmath>
#include <limits>

namespace math {

/// A direction stored as the components of its point type P (`Cpoint2<T>` or `Cpoint3<T>`), of
/// unit length whenever it is valid. Invalid when a component is NaN; the invalid marker is x =
/// NaN. The components are public fields in the order of P, so a direction reads like a point.
template <class P> class CdirecBase : public P
{
public:
    using value_type = decltype(P::x);

    /// The invalid direction: x = NaN, the other components unset.
    CdirecBase() = default;

    /// Normalises in place: divides every component by the length; a zero length sets x = NaN
    /// and leaves the other components as they are. A NaN component makes every component NaN.
    void normalize()
    {
        const value_type len = P::length();
        if (len == 0)
            P::x = std::numeric_limits<value_type>::quiet_NaN();
        else
            P::operator/=(len);
    }

    /// True when no component is NaN.
    bool isValid() const { return P::isValid(); }
    /// Marks the direction invalid (x = NaN).
    void invalidate() { P::x = std::numeric_limits<value_type>::quiet_NaN(); }

    /// `math::equalRel` on every component.
    bool operator==(CdirecBase const& o) const { return P::operator==(o); }
    bool operator!=(CdirecBase const& o) const { return !(*this == o); }

    /// Component i (0 = x, 1 = y, 2 = z); the caller keeps i below the dimension.
    value_type operator[](unsigned int i) const { return P::operator[](i); }

    /// The opposite direction, still unit.
    CdirecBase operator-() const { return CdirecBase(P::operator-(), true); }

    /// Component sums, returned as a point (not normalised).
    P operator+(CdirecBase const& o) const { return P::operator+(o); }
    P operator+(P const& o) const { return P::operator+(o); }
    /// This minus the argument, as a point.
    P operator-(CdirecBase const& o) const { return P::operator-(o); }
    P operator-(P const& o) const { return P::operator-(o); }

protected:
    /// Stores the components unchanged, without normalisation; the bool only selects this form.
    constexpr CdirecBase(P const& p, bool)
        : P(p)
    {
    }

    /// Copies the point, then normalises.
    explicit CdirecBase(P const& p)
        : P(p)
    {
        normalize();
    }
};

} // namespace math
