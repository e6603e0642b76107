#include "approximate.h"
#include "approximateSums.h"

#include <cmath>

namespace math {

namespace {

// The sample standard deviation of the values f(p) around their mean, in two passes: the one-pass
// form sum f² - (sum f)² / n cancels when the values are large compared with their spread (points
// far from a circle's centre) and can even come out negative. No values give NaN (0 / 0), one
// value NaN (0 / 0 again).
template <class P, class F> auto sampleDeviation(std::vector<P> const& points, F f)
{
    using T = decltype(f(points.front()));
    if (points.empty())
        return detail::fitNaN<T>();
    T sum = T(0);
    for (const P& p : points)
        sum += f(p);
    const T mean = sum / T(points.size());
    T squares = T(0);
    for (const P& p : points) {
        const T r = f(p) - mean;
        squares += r * r;
    }
    return detail::stdDeviation(squares, points.size());
}

} // namespace

template <class T>
T approximate<T>::StdAbwLine2(std::vector<Cpoint2<T>> const& points, Cline2<T> const& line)
{
    Cpoint2<T> normal(-line.direc.y, line.direc.x);
    normal /= normal.length();
    return sampleDeviation(
        points, [&](Cpoint2<T> const& p) { return dot(normal, p - line.point); });
}

template <class T>
T approximate<T>::StdAbwCircle2(std::vector<Cpoint2<T>> const& points, Ccircle2<T> const& circle)
{
    return sampleDeviation(
        points, [&](Cpoint2<T> const& p) { return (p - circle.center).length(); });
}

template <class T>
T approximate<T>::StdAbwSphere(std::vector<Cpoint3<T>> const& points, Csphere3<T> const& sphere)
{
    // An empty sum over -1 would be -0.
    if (points.empty())
        return T(0);
    T squares = T(0);
    for (const Cpoint3<T>& p : points) {
        const T r = sphere.radius - (p - sphere.center).length();
        squares += r * r;
    }
    return std::sqrt(squares / (T(points.size()) - T(1)));
}

#define MATH_APPROXIMATE_DEVIATION(T)                                                              \
    template T approximate<T>::StdAbwLine2(std::vector<Cpoint2<T>> const&, Cline2<T> const&);      \
    template T approximate<T>::StdAbwCircle2(std::vector<Cpoint2<T>> const&, Ccircle2<T> const&);  \
    template T approximate<T>::StdAbwSphere(std::vector<Cpoint3<T>> const&, Csphere3<T> const&);

MATH_APPROXIMATE_DEVIATION(float)
MATH_APPROXIMATE_DEVIATION(double)

} // namespace math
