#pragma once

// Small point clouds of the four point types for the algorithm tests, and the squared distance
// the kd-tree compares, written out independently.

#include "CglPointC.h"
#include "Cpoint3.h"

#include <random>
#include <type_traits>
#include <vector>

namespace testClouds {

template <class P> using Tcoord = std::remove_cv_t<decltype(std::declval<P>().x)>;

/// A point of type P at (x, y, z), colour 0 for coloured points.
template <class P> P makePoint(double x, double y, double z)
{
    P p;
    p.x = static_cast<Tcoord<P>>(x);
    p.y = static_cast<Tcoord<P>>(y);
    p.z = static_cast<Tcoord<P>>(z);
    if constexpr (!std::is_same_v<P, math::Cpoint3<Tcoord<P>>>)
        p.r = p.g = p.b = 0;
    return p;
}

/// `n` points uniform in [−5, 5)³ from a fixed seed.
template <class P> std::vector<P> randomCloud(int n, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> u(-5, 5);
    std::vector<P> points;
    for (int i = 0; i < n; ++i)
        points.push_back(makePoint<P>(u(random), u(random), u(random)));
    return points;
}

/// The tree's squared distance: differences in the wider type, each difference, square and
/// partial sum stored in the tree precision (the scalar of T).
template <class T, class Q> double referenceD2(const T& p, const Q& q)
{
    using S = Tcoord<T>;
    using W = std::common_type_t<S, Tcoord<Q>>;
    S d[3] = { S(W(p.x) - W(q.x)), S(W(p.y) - W(q.y)), S(W(p.z) - W(q.z)) };
    S sq[3] = { d[0] * d[0], d[1] * d[1], d[2] * d[2] };
    S partial = sq[0] + sq[1];
    S sum = partial + sq[2];
    return double(sum);
}

/// True when q lies within radius + ε of p by the tree's test (ε of the tree precision of T).
template <class T, class Q> bool withinRadius(const T& p, const Q& q, double radius)
{
    const double r = radius + static_cast<double>(static_cast<Tcoord<T>>(1e-6));
    return referenceD2(p, q) <= r * r;
}

} // namespace testClouds
