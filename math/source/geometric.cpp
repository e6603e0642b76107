#include "geometric.h"

#include <cmath>
#include <limits>

namespace math {

template <class T> bool geometric<T>::equal(T const& a, T const& b)
{
    return a - absTol <= b && b <= a + absTol;
}

template <class T> bool geometric<T>::equalT(T const& a, T const& b)
{
    constexpr T eps = std::numeric_limits<T>::epsilon();
    return a - eps <= b && b <= a + eps;
}

// The coordinate test is |q.c - p.c| < eps rather than p.c - eps < q.c < p.c + eps: for |p.c| >= 2
// the bounds p.c ± eps round back to p.c, and the strict test would call identical points
// unequal. The difference of two close values is exact, so the tolerance holds as written.
template <class T> bool geometric<T>::equal(Cpoint2<T> const& p, Cpoint2<T> const& q)
{
    constexpr T eps = std::numeric_limits<T>::epsilon();
    return std::fabs(q.x - p.x) < eps && std::fabs(q.y - p.y) < eps;
}

template <class T> bool geometric<T>::equal(Cpoint3<T> const& p, Cpoint3<T> const& q)
{
    constexpr T eps = std::numeric_limits<T>::epsilon();
    return std::fabs(q.x - p.x) < eps && std::fabs(q.y - p.y) < eps && std::fabs(q.z - p.z) < eps;
}

#define MATH_GEOMETRIC_COMPARE(T)                                                                  \
    template bool geometric<T>::equal(T const&, T const&);                                         \
    template bool geometric<T>::equalT(T const&, T const&);                                        \
    template bool geometric<T>::equal(Cpoint2<T> const&, Cpoint2<T> const&);                       \
    template bool geometric<T>::equal(Cpoint3<T> const&, Cpoint3<T> const&);

MATH_GEOMETRIC_COMPARE(float)
MATH_GEOMETRIC_COMPARE(double)

} // namespace math
