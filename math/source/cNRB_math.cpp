/*
 * Scalar helpers of cNRB_math: a scaled hypotenuse, sign transfer, minimum, maximum and largest
 * magnitude, compiled here for float and double only.
 */
#include "cNRB_math.h"

#include <cmath>

namespace math {

// Divides by the larger magnitude before squaring so no square overflows; e.g. (3, 4): r = 0.75,
// 4·√1.5625 = 5. Both zero gives 0.
template <class T> T cNRB_math<T>::pythag(T const& a, T const& b)
{
    const T p = std::fabs(a);
    const T q = std::fabs(b);
    if (q < p) {
        const T r = q / p;
        return p * std::sqrt(T(1) + r * r);
    }
    if (q == T(0))
        return T(0);
    const T r = p / q;
    return q * std::sqrt(T(1) + r * r);
}

template <class T> T cNRB_math<T>::absDistance(T const& a, T const& b)
{
    return pythag(a, b);
}

template <class T> T cNRB_math<T>::calcEuclidDist(T const& a, T const& b)
{
    return std::sqrt(b * b + a * a);
}

// b = 0 counts as not positive and gives -a.
template <class T> T cNRB_math<T>::sign(T const& a, T const& b)
{
    return b > T(0) ? a : -a;
}

template <class T> T cNRB_math<T>::setSignof(T const& a, T const& b)
{
    return b < T(0) ? -std::fabs(a) : std::fabs(a);
}

template <class T> T cNRB_math<T>::min(T const& a, T const& b)
{
    return b > a ? a : b;
}

template <class T> T cNRB_math<T>::max(T const& a, T const& b)
{
    return b < a ? a : b;
}

template <class T> T cNRB_math<T>::absmax(T const& a, T const& b)
{
    return std::fabs(b) < std::fabs(a) ? std::fabs(a) : std::fabs(b);
}

template class cNRB_math<float>;
template class cNRB_math<double>;

} // namespace math
