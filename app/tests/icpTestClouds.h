#pragma once

// Clouds and rigid motions for the registration tests.

#include "CglPointC.h"
#include "Cpoint3.h"

#include <cmath>
#include <random>
#include <type_traits>
#include <utility>
#include <vector>

namespace icpTest {

template <class P> using Tcoord = std::remove_cv_t<decltype(std::declval<P>().x)>;

template <class P> constexpr bool isColoured = !std::is_same_v<P, math::Cpoint3<Tcoord<P>>>;

template <class P> P makePoint(double x, double y, double z, unsigned char colour = 0)
{
    P p;
    p.x = static_cast<Tcoord<P>>(x);
    p.y = static_cast<Tcoord<P>>(y);
    p.z = static_cast<Tcoord<P>>(z);
    if constexpr (isColoured<P>) {
        p.r = colour;
        p.g = static_cast<unsigned char>(colour * 7);
        p.b = static_cast<unsigned char>(colour * 13);
    }
    return p;
}

/// `n` points uniform in the box [0, 100) x [0, 60) x [0, 30) (no symmetry a registration could
/// fall into), each with a colour of its own when the type has one.
template <class P> std::vector<P> boxCloud(int n, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::vector<P> points;
    points.reserve(n);
    for (int i = 0; i < n; ++i) {
        const double x = 100 * u(random), y = 60 * u(random), z = 30 * u(random);
        points.push_back(makePoint<P>(x, y, z, static_cast<unsigned char>(i)));
    }
    return points;
}

/// A similarity transform p ↦ s·R·p + t (R row-major).
struct Tmotion
{
    double r[9] = { 1, 0, 0, 0, 1, 0, 0, 0, 1 };
    double t[3] = { 0, 0, 0 };
    double s = 1.0;

    template <class P> P apply(const P& p) const
    {
        P q = p;
        const double x = p.x, y = p.y, z = p.z;
        q.x = static_cast<Tcoord<P>>(s * (r[0] * x + r[1] * y + r[2] * z) + t[0]);
        q.y = static_cast<Tcoord<P>>(s * (r[3] * x + r[4] * y + r[5] * z) + t[1]);
        q.z = static_cast<Tcoord<P>>(s * (r[6] * x + r[7] * y + r[8] * z) + t[2]);
        return q;
    }
    template <class P> std::vector<P> apply(const std::vector<P>& points) const
    {
        std::vector<P> out;
        out.reserve(points.size());
        for (const P& p : points)
            out.push_back(apply(p));
        return out;
    }
    /// The inverse motion (scale 1 only).
    Tmotion inverse() const
    {
        Tmotion m;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                m.r[i * 3 + j] = r[j * 3 + i];
        for (int i = 0; i < 3; ++i)
            m.t[i] = -(m.r[i * 3] * t[0] + m.r[i * 3 + 1] * t[1] + m.r[i * 3 + 2] * t[2]);
        return m;
    }
};

/// The rotation by `degrees` about the axis (ax, ay, az) (right-handed), with translation t.
inline Tmotion rotation(
    double degrees, double ax, double ay, double az, double tx = 0, double ty = 0, double tz = 0)
{
    const double length = std::sqrt(ax * ax + ay * ay + az * az);
    ax /= length;
    ay /= length;
    az /= length;
    const double a = degrees * M_PI / 180.0, c = std::cos(a), s = std::sin(a), k = 1 - c;
    Tmotion m;
    const double r[9] = { c + ax * ax * k, ax * ay * k - az * s, ax * az * k + ay * s,
        ay * ax * k + az * s, c + ay * ay * k, ay * az * k - ax * s, az * ax * k - ay * s,
        az * ay * k + ax * s, c + az * az * k };
    for (int i = 0; i < 9; ++i)
        m.r[i] = r[i];
    m.t[0] = tx;
    m.t[1] = ty;
    m.t[2] = tz;
    return m;
}

} // namespace icpTest
