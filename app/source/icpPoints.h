#pragma once

// Point loops of the registration: centroid, moving a cloud, the squared distance of a pair.
// T is one of the four point types; only x, y, z are read and written.

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace kora3D::icpPoints {

template <class T> using Tcoord = std::remove_cv_t<decltype(std::declval<T>().x)>;

/// The mean of `n` points, summed in double by `threads` threads; (0, 0, 0) for none.
template <class T> void centroid(const T* points, std::size_t n, int threads, double out[3])
{
    double x = 0.0, y = 0.0, z = 0.0;
    const std::int64_t count = static_cast<std::int64_t>(n);
#pragma omp parallel for schedule(static) num_threads(threads) reduction(+ : x, y, z)
    for (std::int64_t i = 0; i < count; ++i) {
        x += points[i].x;
        y += points[i].y;
        z += points[i].z;
    }
    out[0] = n ? x / count : 0.0;
    out[1] = n ? y / count : 0.0;
    out[2] = n ? z / count : 0.0;
}

/// Every point p becomes m·p + t (m row-major), computed in double and stored in the point's
/// precision; everything else of the point is kept.
template <class T>
void transform(T* points, std::size_t n, int threads, const double m[9], const double t[3])
{
    using S = Tcoord<T>;
    const double m0 = m[0], m1 = m[1], m2 = m[2], m3 = m[3], m4 = m[4], m5 = m[5], m6 = m[6],
                 m7 = m[7], m8 = m[8], t0 = t[0], t1 = t[1], t2 = t[2];
    const std::int64_t count = static_cast<std::int64_t>(n);
#pragma omp parallel for schedule(static) num_threads(threads)
    for (std::int64_t i = 0; i < count; ++i) {
        T& p = points[i];
        const double x = p.x, y = p.y, z = p.z;
        p.x = static_cast<S>(m0 * x + m1 * y + m2 * z + t0);
        p.y = static_cast<S>(m3 * x + m4 * y + m5 * z + t1);
        p.z = static_cast<S>(m6 * x + m7 * y + m8 * z + t2);
    }
}

/// The squared distance in the points' precision: each difference, square and partial sum is
/// stored in it (float for float points).
template <class T> double squaredDistance(const T& a, const T& b)
{
    using S = Tcoord<T>;
    const S dx = a.x - b.x;
    const S dy = a.y - b.y;
    const S dz = a.z - b.z;
    const S xx = dx * dx;
    const S yy = dy * dy;
    const S zz = dz * dz;
    const S xy = xx + yy;
    const S sum = xy + zz;
    return static_cast<double>(sum);
}

} // namespace kora3D::icpPoints
