#pragma once

// Exact orientation of three points of the plane, for the convex hull and the convex polygon.
// Their angular sorts need a comparison that is a strict weak ordering: the rounded cross
// product is not one (two rounded signs can contradict a third), and std::sort may then read
// outside its range. The sign computed here is the sign of the exact value, so the order it
// induces is the true angular order of the given points.

#include <cmath>
#include <cstdint>

namespace math {
namespace exact {

__extension__ typedef __int128 Tint128;

/// The sign (1, -1 or 0) of (b - a) × (c - a) for integer coordinates: differences in 64 bits,
/// products in 128 bits, exact for every int input.
inline int orient(int64_t ax, int64_t ay, int64_t bx, int64_t by, int64_t cx, int64_t cy)
{
    const Tint128 v = Tint128(bx - ax) * Tint128(cy - ay) - Tint128(by - ay) * Tint128(cx - ax);
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

namespace detail {

// x + y = a + b exactly (needs round-to-nearest and no contraction, as numvo builds).
inline void twoSum(double a, double b, double& x, double& y)
{
    x = a + b;
    const double bv = x - a;
    const double av = x - bv;
    y = (a - av) + (b - bv);
}

// Adds b to the nonoverlapping expansion e (components by increasing magnitude, zeros allowed);
// the result is again such an expansion, one component longer.
inline void growExpansion(double* e, int& n, double b)
{
    double q = b;
    for (int i = 0; i < n; ++i) {
        double h;
        twoSum(q, e[i], q, h);
        e[i] = h;
    }
    e[n++] = q;
}

} // namespace detail

/// The sign of (b - a) × (c - a) for double coordinates. A floating-point filter answers
/// most calls; near zero the six products ax·by, ... are split exactly (`std::fma`) and summed
/// as an expansion, whose largest component carries the exact sign. Exact while no difference
/// or product overflows or underflows (coordinates and their nonzero differences between about
/// 1e-150 and 1e150 in magnitude); callers bring other inputs into range with `rangeScale`.
/// Non-finite input gives 0.
inline int orient(double ax, double ay, double bx, double by, double cx, double cy)
{
    // (a - c) × (b - c) has the same sign. Its rounded value errs by at most (3 + 16ε)ε times
    // the sum of the products' magnitudes (ε = 2^-53), so a larger value has the exact sign.
    const double detLeft = (ax - cx) * (by - cy);
    const double detRight = (ay - cy) * (bx - cx);
    const double det = detLeft - detRight;
    if (!std::isfinite(det))
        return 0;
    // A zero or sign-opposed pair needs no bound: each rounded product keeps its exact sign.
    double sum = 0;
    if (detLeft > 0) {
        if (detRight <= 0)
            return det > 0 ? 1 : (det < 0 ? -1 : 0);
        sum = detLeft + detRight;
    } else if (detLeft < 0) {
        if (detRight >= 0)
            return det > 0 ? 1 : (det < 0 ? -1 : 0);
        sum = -detLeft - detRight;
    } else {
        return det > 0 ? 1 : (det < 0 ? -1 : 0);
    }
    constexpr double eps = 0x1p-53;
    const double err = (3.0 + 16.0 * eps) * eps * sum;
    if (det > err)
        return 1;
    if (-det > err)
        return -1;

    // ax·by − ay·bx + bx·cy − by·cx + cx·ay − cy·ax, every product as value plus exact error.
    const double f[6][2]
        = { { ax, by }, { -ay, bx }, { bx, cy }, { -by, cx }, { cx, ay }, { -cy, ax } };
    double e[12];
    int n = 0;
    for (const auto& pr : f) {
        const double p = pr[0] * pr[1];
        detail::growExpansion(e, n, std::fma(pr[0], pr[1], -p));
        detail::growExpansion(e, n, p);
    }
    while (n > 0) {
        if (e[--n] != 0)
            return e[n] > 0 ? 1 : -1;
    }
    return 0;
}

/// The power of two that brings the largest magnitude among the given coordinates into
/// [0.5, 1) when it lies above 2^500 or below 2^-500, so that the exact orientation neither
/// overflows nor, for uniformly tiny coordinates, underflows; 1 when no scaling is needed.
/// Scaling by a power of two is exact for every coordinate that stays a normal number.
inline double rangeScale(double maxAbs)
{
    if (!(maxAbs > 0x1p500) && !(maxAbs > 0 && maxAbs < 0x1p-500))
        return 1.0;
    int exp = 0;
    std::frexp(maxAbs, &exp);
    return std::ldexp(1.0, -exp);
}

} // namespace exact
} // namespace math
