#pragma once

// The nearest point of an ellipse to a given point, in the ellipse's own frame. Shared by the
// ellipse distance and every other operation of the library that needs contact points on an
// ellipse.

#include <algorithm>
#include <cmath>
#include <limits>

namespace math {
namespace detail {

// The root w of F(w) = (n0 / (w + m))² + (z1 / w)² - 1 for n0, z1 > 0 and m >= 0. F falls
// strictly for w > 0; its root lies in [z1, 1] when F(1) < 0 and in [z1, |(n0, z1)|] otherwise,
// so bisection always converges. It stops when the midpoint equals an end of the bracket, which
// gives w to its last bit also where w is small (a point near the longer axis).
template <class T> T ellipseFootRoot(T n0, T m, T z1, bool inside)
{
    T w0 = z1;
    T w1 = inside ? T(1) : std::hypot(n0, z1);
    T w = w0;
    constexpr int maxSteps = std::numeric_limits<T>::digits - std::numeric_limits<T>::min_exponent;
    for (int i = 0; i < maxSteps; ++i) {
        w = w0 + (w1 - w0) / 2;
        if (w == w0 || w == w1)
            break;
        const T ratio0 = n0 / (w + m);
        const T ratio1 = z1 / w;
        const T f = ratio0 * ratio0 + ratio1 * ratio1 - 1;
        if (f > 0)
            w0 = w;
        else if (f < 0)
            w1 = w;
        else
            break;
    }
    return w;
}

// The point (x, y) of the ellipse x²/a² + y²/b² = 1 nearest to (u, v). The semi-axes are taken
// by magnitude; b = 0 (or a = 0) is the segment between the ends of the other axis. The foot
// lies in the quadrant of (u, v). For a point at the centre it is an end of the shorter axis;
// for a point on the longer axis inside the evolute, one of the two symmetric feet. NaN input
// gives NaN output.
template <class T> void ellipseFoot(T a, T b, T u, T v, T& x, T& y)
{
    a = std::fabs(a);
    b = std::fabs(b);
    // Work in the first quadrant with the longer semi-axis e0 along the first coordinate.
    const bool swapAxes = b > a;
    const T e0 = swapAxes ? b : a;
    const T e1 = swapAxes ? a : b;
    const T q0 = swapAxes ? v : u;
    const T q1 = swapAxes ? u : v;
    const T y0 = std::fabs(q0);
    const T y1 = std::fabs(q1);
    T x0;
    T x1;
    if (std::isnan(e0) || std::isnan(e1) || std::isnan(y0) || std::isnan(y1)) {
        x0 = x1 = std::numeric_limits<T>::quiet_NaN();
    } else if (e1 == 0) {
        x0 = std::min(y0, e0);
        x1 = 0;
    } else if (y1 > 0) {
        if (y0 > 0) {
            // The foot is y - t·(x0/e0², x1/e1²) for the t that puts it on the ellipse. With
            // w = 1 + t/e1² and r0 = (e0/e1)², x0 = r0·y0 / (w + r0 - 1) and x1 = y1 / w.
            const T z0 = y0 / e0;
            const T z1 = y1 / e1;
            const T g = z0 * z0 + z1 * z1 - 1;
            if (g != 0) {
                const T r0 = (e0 / e1) * (e0 / e1);
                const T m = (e0 - e1) * (e0 + e1) / (e1 * e1);
                const T w = ellipseFootRoot(r0 * z0, m, z1, g < 0);
                x0 = r0 * y0 / (w + m);
                x1 = y1 / w;
            } else {
                x0 = y0;
                x1 = y1;
            }
        } else {
            x0 = 0;
            x1 = e1;
        }
    } else {
        // On the longer axis: inside the evolute the feet lie off the axis, else at its end.
        const T numer0 = e0 * y0;
        const T denom0 = (e0 - e1) * (e0 + e1);
        if (numer0 < denom0) {
            const T xde0 = numer0 / denom0;
            x0 = e0 * xde0;
            x1 = e1 * std::sqrt(1 - xde0 * xde0);
        } else {
            x0 = e0;
            x1 = 0;
        }
    }
    x0 = std::copysign(x0, q0);
    x1 = std::copysign(x1, q1);
    x = swapAxes ? x1 : x0;
    y = swapAxes ? x0 : x1;
}

} // namespace detail
} // namespace math
