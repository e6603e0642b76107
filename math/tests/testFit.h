#pragma once

// Synthetic point sets for the fit tests: exact and noisy samples of lines, planes, circles and
// spheres from a fixed seed, and the frames they are placed in.

#include "Cpoint2.h"
#include "Cpoint3.h"

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace testFit {

using P2 = math::Cpoint2<double>;
using P3 = math::Cpoint3<double>;

constexpr double kPi = 3.14159265358979323846;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

inline P3 unit(P3 const& v)
{
    return v / v.length();
}

/// Two unit vectors that complete the unit n to a right-handed orthonormal frame (e1, e2, n).
inline void frame(P3 const& n, P3& e1, P3& e2)
{
    const P3 helper = std::fabs(n.x) < 0.6 ? P3(1, 0, 0) : P3(0, 1, 0);
    e1 = unit(math::cross(helper, n));
    e2 = math::cross(n, e1);
}

/// Normal deviates of standard deviation sigma (0 gives exact data) from a fixed seed.
class Cnoise
{
public:
    Cnoise(unsigned seed, double sigma)
        : m_rng(seed)
        , m_sigma(sigma)
    {
    }
    double operator()() { return m_sigma == 0 ? 0 : m_sigma * m_normal(m_rng); }
    /// Uniform in [a, b).
    double uniform(double a, double b)
    {
        return std::uniform_real_distribution<double>(a, b)(m_rng);
    }

private:
    std::mt19937 m_rng;
    std::normal_distribution<double> m_normal;
    double m_sigma;
};

/// n points p + t·d for t evenly spread over [-halfLength, halfLength], moved across the unit d by
/// noise in the plane (or in space along two perpendicular directions).
inline std::vector<P2> line2(P2 p, P2 d, double halfLength, int n, Cnoise& noise)
{
    const P2 across(-d.y, d.x);
    std::vector<P2> points;
    for (int i = 0; i < n; ++i) {
        const double t = -halfLength + 2 * halfLength * i / (n - 1);
        points.push_back(p + d * t + across * noise());
    }
    return points;
}

inline std::vector<P3> line3(P3 p, P3 d, double halfLength, int n, Cnoise& noise)
{
    P3 e1, e2;
    frame(d, e1, e2);
    std::vector<P3> points;
    for (int i = 0; i < n; ++i) {
        const double t = -halfLength + 2 * halfLength * i / (n - 1);
        points.push_back(p + d * t + e1 * noise() + e2 * noise());
    }
    return points;
}

/// n points of the plane through p with unit normal n, spread over a square of half side
/// `halfSide`, moved along the normal by noise.
inline std::vector<P3> plane(P3 p, P3 n, double halfSide, int count, Cnoise& noise)
{
    P3 e1, e2;
    frame(n, e1, e2);
    std::vector<P3> points;
    for (int i = 0; i < count; ++i)
        points.push_back(p + e1 * noise.uniform(-halfSide, halfSide)
            + e2 * noise.uniform(-halfSide, halfSide) + n * noise());
    return points;
}

/// n points of the circle (centre c, radius r) at angles spread over [a0, a0 + arc), moved
/// radially by noise.
inline std::vector<P2> circle2(
    P2 c, double r, int n, Cnoise& noise, double arc = 2 * kPi, double a0 = 0.3)
{
    std::vector<P2> points;
    for (int i = 0; i < n; ++i) {
        const double a = a0 + arc * i / n;
        const double rho = r + noise();
        points.emplace_back(c.x + rho * std::cos(a), c.y + rho * std::sin(a));
    }
    return points;
}

/// n points of the circle of space (centre c, unit normal n, radius r), moved radially by noise
/// and off its plane by `offPlane`.
inline std::vector<P3> circle3(P3 c, P3 n, double r, int count, Cnoise& noise, Cnoise& offPlane)
{
    P3 e1, e2;
    frame(n, e1, e2);
    std::vector<P3> points;
    for (int i = 0; i < count; ++i) {
        const double a = 0.3 + 2 * kPi * i / count;
        const double rho = r + noise();
        points.push_back(c + e1 * (rho * std::cos(a)) + e2 * (rho * std::sin(a)) + n * offPlane());
    }
    return points;
}

/// n points spread over the sphere (centre c, radius r) along a spiral, moved radially by noise.
inline std::vector<P3> sphere(P3 c, double r, int count, Cnoise& noise)
{
    std::vector<P3> points;
    const double golden = kPi * (3 - std::sqrt(5.0));
    for (int i = 0; i < count; ++i) {
        const double z = 1 - 2 * (i + 0.5) / count;
        const double s = std::sqrt(1 - z * z);
        const double a = golden * i;
        points.push_back(c + P3(s * std::cos(a), s * std::sin(a), z) * (r + noise()));
    }
    return points;
}

template <class T> std::vector<math::Cpoint2<T>> as(std::vector<P2> const& points)
{
    std::vector<math::Cpoint2<T>> out;
    for (const P2& p : points)
        out.emplace_back(T(p.x), T(p.y));
    return out;
}

template <class T> std::vector<math::Cpoint3<T>> as(std::vector<P3> const& points)
{
    std::vector<math::Cpoint3<T>> out;
    for (const P3& p : points)
        out.emplace_back(T(p.x), T(p.y), T(p.z));
    return out;
}

} // namespace testFit
