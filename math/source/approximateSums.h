#pragma once

// What the fits share: centroids, centred scatter sums and their principal directions, and the
// invalid results.
//
// The scatter sums are taken in a second pass over the coordinates relative to the centroid.
// One-pass raw sums, sum(a·b) - sum(a)·sum(b)/n, subtract numbers of the size n·|m|² that agree
// in all but their last digits when the points lie far from the origin compared with their
// spread.

#include "Cdirec3.h"
#include "Cline2.h"
#include "Cline3.h"
#include "Cmatrix.h"
#include "CmatrixCalc.h"
#include "Cplane3.h"
#include "Cpoint2.h"
#include "Cpoint3.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace math {
namespace detail {

template <class T> constexpr T fitNaN()
{
    return std::numeric_limits<T>::quiet_NaN();
}

/// Centroid and centred sums S_ab = sum (a_i - m_a)(b_i - m_b) of points of the plane.
template <class T> struct Cscatter2
{
    Cpoint2<T> mean;
    T xx = 0, yy = 0, xy = 0;
};

/// Centroid and centred sums of points of space.
template <class T> struct Cscatter3
{
    Cpoint3<T> mean;
    T xx = 0, yy = 0, zz = 0, xy = 0, xz = 0, yz = 0;
};

/// The centroid of a non-empty point set.
template <class P> P centroid(std::vector<P> const& points)
{
    P sum = points.front();
    for (std::size_t i = 1; i < points.size(); ++i)
        sum += points[i];
    return sum / static_cast<decltype(sum.x)>(points.size());
}

/// Two passes over a non-empty point set.
template <class T> Cscatter2<T> scatter(std::vector<Cpoint2<T>> const& points)
{
    Cscatter2<T> s;
    s.mean = centroid(points);
    for (const Cpoint2<T>& p : points) {
        const Cpoint2<T> u = p - s.mean;
        s.xx += u.x * u.x;
        s.yy += u.y * u.y;
        s.xy += u.x * u.y;
    }
    return s;
}

/// Two passes over a non-empty point set.
template <class T> Cscatter3<T> scatter(std::vector<Cpoint3<T>> const& points)
{
    Cscatter3<T> s;
    s.mean = centroid(points);
    for (const Cpoint3<T>& p : points) {
        const Cpoint3<T> u = p - s.mean;
        s.xx += u.x * u.x;
        s.yy += u.y * u.y;
        s.zz += u.z * u.z;
        s.xy += u.x * u.y;
        s.xz += u.x * u.z;
        s.yz += u.y * u.z;
    }
    return s;
}

/// The square root of a sum of squares over n - 1; a sum that rounding made negative (an
/// eigenvalue of an exactly flat scatter) counts as 0.
template <class T> T stdDeviation(T sumOfSquares, std::size_t n)
{
    return std::sqrt(std::max(sumOfSquares, T(0)) / (T(n) - T(1)));
}

/// The principal directions of a scatter in space, from the eigen-decomposition of its
/// covariance sums: axis k is the unit eigenvector of the k-th largest eigenvalue, and
/// deviation k the standard deviation of the n points along it. Throws `int` 0 when the
/// decomposition fails.
template <class T> struct Cprincipal
{
    Cdirec3<T> axis[3];
    T deviation[3];

    Cprincipal(Cscatter3<T> const& s, std::size_t n)
    {
        Cmatrix<T> cov(3, 3);
        cov(0, 0) = s.xx;
        cov(1, 1) = s.yy;
        cov(2, 2) = s.zz;
        cov(0, 1) = cov(1, 0) = s.xy;
        cov(0, 2) = cov(2, 0) = s.xz;
        cov(1, 2) = cov(2, 1) = s.yz;
        Cmatrix<T> V;
        CmatrixCalc<T>::getEigenvalue(cov, V);
        for (unsigned k = 0; k < 3; ++k) {
            axis[k] = Cdirec3<T>(V(k, 0), V(k, 1), V(k, 2));
            deviation[k] = stdDeviation(cov(k, k), n);
        }
    }
};

template <class T> void setInvalid(Cline2<T>& line)
{
    line.point.x = fitNaN<T>();
    line.direc.invalidate();
}

template <class T> void setInvalid(Cline3<T>& line)
{
    line.point.x = fitNaN<T>();
    line.direction.invalidate();
}

template <class T> void setInvalid(Cplane3<T>& plane)
{
    plane.normal.invalidate();
    plane.d = fitNaN<T>();
}

} // namespace detail
} // namespace math
