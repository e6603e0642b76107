#include "geometric.h"

#include <cmath>

namespace math {

template <class T> T geometric<T>::distance(Csphere3<T> const& sphere, Cpoint3<T> const& p)
{
    return (p - sphere.center).length() - sphere.radius;
}

template <class T>
void geometric<T>::distance(
    Csphere3<T> const& sphere, std::vector<Cpoint3<T>> const& points, std::vector<T>& out)
{
    out.resize(points.size());
    for (size_t i = 0; i < points.size(); ++i)
        out[i] = distance(sphere, points[i]);
}

template <class T> T geometric<T>::distance(Cplane3<T> const& plane, Cpoint3<T> const& p)
{
    return plane.normal.x * p.x + plane.normal.y * p.y + plane.normal.z * p.z + plane.d;
}

template <class T>
void geometric<T>::distance(
    Cplane3<T> const& plane, std::vector<Cpoint3<T>> const& points, std::vector<T>& out)
{
    out.resize(points.size());
    for (size_t i = 0; i < points.size(); ++i)
        out[i] = distance(plane, points[i]);
}

template <class T> T geometric<T>::distance(Ccylinder3<T> const& cylinder, Cpoint3<T> const& p)
{
    return distance(cylinder.axis, p) - cylinder.radius;
}

template <class T>
void geometric<T>::distance(
    Ccylinder3<T> const& cylinder, std::vector<Cpoint3<T>> const& points, std::vector<T>& out)
{
    if (points.empty())
        return;
    out.resize(points.size());
    const Cline3<T>& axis = cylinder.axis;
    for (size_t i = 0; i < points.size(); ++i)
        out[i]
            = cross(points[i] - axis.point, static_cast<Cpoint3<T> const&>(axis.direction)).length()
            - cylinder.radius;
}

template <class T> T geometric<T>::distance(Cline3<T> const& line, Cpoint3<T> const& p)
{
    Cpoint3<T> foot = p;
    project(line, foot);
    return (p - foot).length();
}

template <class T>
void geometric<T>::distance(
    Cline3<T> const& line, std::vector<Cpoint3<T>> const& points, std::vector<T>& out)
{
    out.clear();
    out.resize(points.size());
    for (size_t i = 0; i < points.size(); ++i)
        out[i] = cross(points[i] - line.point, static_cast<Cpoint3<T> const&>(line.direction))
                     .length();
}

template <class T>
void geometric<T>::distance(
    Cpoint3<T> const& p, std::vector<Cpoint3<T>> const& points, std::vector<T>& out)
{
    if (points.empty())
        return;
    out.resize(points.size());
    for (size_t i = 0; i < points.size(); ++i)
        out[i] = (points[i] - p).length();
}

template <class T>
void geometric<T>::distance(
    Cellipse2<T> const& ellipse, std::vector<Cpoint2<T>> const& points, std::vector<T>& out)
{
    out.resize(points.size());
    const T cs = std::cos(ellipse.angle);
    const T sn = std::sin(ellipse.angle);
    const T a = ellipse.a;
    const T b = ellipse.b;
    const T A = a * a;
    const T B = b * b;
    for (size_t i = 0; i < points.size(); ++i) {
        const T px = points[i].x - ellipse.cx;
        const T py = points[i].y - ellipse.cy;
        // The point in the ellipse's own frame.
        const T u = cs * px + sn * py;
        const T v = cs * py - sn * px;

        // Start on the ellipse where the ray from the centre through (u, v) meets it. The
        // centre itself has no such ray: its nearest ellipse points are the ends of the shorter
        // semi-axis.
        T x;
        T y;
        const T w = std::sqrt(A * v * v + B * u * u);
        if (w == 0) {
            x = b <= a ? T(0) : a;
            y = b <= a ? b : T(0);
        } else {
            x = a * b * u / w;
            y = a * b * v / w;
        }

        // Newton steps on F1 = 0 ((x, y) on the ellipse) and F2 = 0 ((u, v) - (x, y) along the
        // ellipse normal at (x, y)). The determinant is exactly zero when (u, v) is the centre
        // of curvature of (x, y) (on the evolute); the current foot is then kept instead of
        // dividing by zero.
        for (int step = 0; step < 4; ++step) {
            const T f1 = (A * y * y + B * x * x - A * B) / 2;
            const T f2 = B * x * (v - y) - A * y * (u - x);
            const T j11 = B * x;
            const T j12 = A * y;
            const T j21 = B * v + (A - B) * y;
            const T j22 = (A - B) * x - A * u;
            const T det = j11 * j22 - j12 * j21;
            if (det == 0)
                break;
            const T nx = x - (j22 * f1 - j12 * f2) / det;
            const T ny = y - (j11 * f2 - j21 * f1) / det;
            x = nx;
            y = ny;
        }

        const T fx = ellipse.cx + cs * x - sn * y;
        const T fy = ellipse.cy + sn * x + cs * y;
        const T dx = fx - points[i].x;
        const T dy = fy - points[i].y;
        out[i] = std::sqrt(dx * dx + dy * dy);
    }
}

template <class T> T geometric<T>::distance(Cline2<T> const& l1, Cline2<T> const& l2)
{
    const T k = std::fabs(dot(l1.direc, l2.direc));
    if (!(k - absTol <= 1 && 1 <= k + absTol))
        return 0;
    // Parallel: the distance of the second line's point from the first line.
    const T h = dot(static_cast<Cpoint2<T> const&>(l1.direc), l2.point - l1.point);
    const Cpoint2<T> foot = l1.point + l1.direc * h;
    return (foot - l2.point).length();
}

template <class T> T geometric<T>::distance(Cline2<T> const& line, Cpoint2<T> const& p)
{
    return line.direc.x * (p.y - line.point.y) - line.direc.y * (p.x - line.point.x);
}

template <class T>
void geometric<T>::distance(
    Cline2<T> const& line, std::vector<Cpoint2<T>> const& points, std::vector<T>& out)
{
    out.clear();
    out.resize(points.size());
    const T dx = line.direc.x;
    const T dy = line.direc.y;
    const T c = line.point.x * dy - line.point.y * dx;
    for (size_t i = 0; i < points.size(); ++i)
        out[i] = c + (points[i].y * dx - points[i].x * dy);
}

#define MATH_GEOMETRIC_DISTANCE(T)                                                                 \
    template T geometric<T>::distance(Csphere3<T> const&, Cpoint3<T> const&);                      \
    template void geometric<T>::distance(                                                          \
        Csphere3<T> const&, std::vector<Cpoint3<T>> const&, std::vector<T>&);                      \
    template T geometric<T>::distance(Cplane3<T> const&, Cpoint3<T> const&);                       \
    template void geometric<T>::distance(                                                          \
        Cplane3<T> const&, std::vector<Cpoint3<T>> const&, std::vector<T>&);                       \
    template T geometric<T>::distance(Ccylinder3<T> const&, Cpoint3<T> const&);                    \
    template void geometric<T>::distance(                                                          \
        Ccylinder3<T> const&, std::vector<Cpoint3<T>> const&, std::vector<T>&);                    \
    template T geometric<T>::distance(Cline3<T> const&, Cpoint3<T> const&);                        \
    template void geometric<T>::distance(                                                          \
        Cline3<T> const&, std::vector<Cpoint3<T>> const&, std::vector<T>&);                        \
    template void geometric<T>::distance(                                                          \
        Cpoint3<T> const&, std::vector<Cpoint3<T>> const&, std::vector<T>&);                       \
    template void geometric<T>::distance(                                                          \
        Cellipse2<T> const&, std::vector<Cpoint2<T>> const&, std::vector<T>&);                     \
    template T geometric<T>::distance(Cline2<T> const&, Cline2<T> const&);                         \
    template T geometric<T>::distance(Cline2<T> const&, Cpoint2<T> const&);                        \
    template void geometric<T>::distance(                                                          \
        Cline2<T> const&, std::vector<Cpoint2<T>> const&, std::vector<T>&);

MATH_GEOMETRIC_DISTANCE(float)
MATH_GEOMETRIC_DISTANCE(double)

} // namespace math
