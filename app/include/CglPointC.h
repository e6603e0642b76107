#pragma once

#include <limits>
#include <type_traits>

/// A 3D point with an RGB colour: the element of coloured point clouds and the second point type
/// of every point-cloud algorithm (T = float or double, U = unsigned char). A plain record: the
/// colour follows the coordinates directly and nothing precedes x, so an array of points is an
/// OpenGL vertex array whose stride is the size of one element. The algorithms read and write
/// x, y, z and carry r, g, b along.
template <class T, class U> struct CglPointC
{
    T x;
    T y;
    T z;
    U r;
    U g;
    U b;

    /// As `math::Cpoint3<T>`: x is NaN (an invalid point), the rest is unset.
    CglPointC()
        : x(std::numeric_limits<T>::quiet_NaN())
    {
    }
    constexpr CglPointC(T px, T py, T pz, U pr = 0, U pg = 0, U pb = 0)
        : x(px)
        , y(py)
        , z(pz)
        , r(pr)
        , g(pg)
        , b(pb)
    {
    }
};

/// The colour record that travels beside points: r, g, b packed as three consecutive bytes, so an
/// array of them is an OpenGL colour array of three unsigned bytes per point.
struct Trgb
{
    unsigned char r;
    unsigned char g;
    unsigned char b;
};

static_assert(sizeof(Trgb) == 3 && alignof(Trgb) == 1, "Trgb must pack to three bytes");
static_assert(
    std::is_standard_layout_v<CglPointC<float,
            unsigned char>> && sizeof(CglPointC<float, unsigned char>) == 3 * sizeof(float) + 4,
    "CglPointC<float> must be x, y, z, r, g, b without anything before x");
