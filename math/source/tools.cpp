#include "tools.h"

#include "geometric.h"

#include <cmath>
#include <vector>

namespace math {

namespace {

// Copies the input points for which keep(i, point) holds into the output, in order. When input
// and output are one cloud it is filtered in place, so its points are not lost by emptying the
// output first.
template <class T, class Keep>
void cut(CbaseVecN<Cpoint3<T>> const& in, CbaseVecN<Cpoint3<T>>& out, Keep const& keep)
{
    if (&in == &out) {
        size_t kept = 0;
        for (size_t i = 0; i < out.size(); ++i) {
            if (keep(i, out[i]))
                out[kept++] = out[i];
        }
        out.resize(kept);
        return;
    }
    out.clear();
    out.reserve(in.size() / 4);
    for (size_t i = 0; i < in.size(); ++i) {
        if (keep(i, in[i]))
            out.push_back(in[i]);
    }
}

// Keeps the points whose distance (signed or not) lies strictly within the tolerance.
template <class T, class Shape>
void cutBand(Shape const& shape, T const& tolerance, CbaseVecN<Cpoint3<T>> const& in,
    CbaseVecN<Cpoint3<T>>& out)
{
    std::vector<T> dist;
    geometric<T>::distance(shape, in, dist);
    cut(in, out, [&](size_t i, Cpoint3<T> const&) { return std::fabs(dist[i]) < tolerance; });
}

} // namespace

template <class T>
void tools<T>::cutPointCloud(Csphere3<T> const& sphere, T const& tolerance,
    CbaseVecN<Cpoint3<T>> const& in, CbaseVecN<Cpoint3<T>>& out)
{
    cutBand(sphere, tolerance, in, out);
}

template <class T>
void tools<T>::cutPointCloud(Cline3<T> const& line, T const& tolerance,
    CbaseVecN<Cpoint3<T>> const& in, CbaseVecN<Cpoint3<T>>& out)
{
    cutBand(line, tolerance, in, out);
}

template <class T>
void tools<T>::cutPointCloud(Cplane3<T> const& plane, T const& tolerance,
    CbaseVecN<Cpoint3<T>> const& in, CbaseVecN<Cpoint3<T>>& out)
{
    cutBand(plane, tolerance, in, out);
}

template <class T>
void tools<T>::cutPointCloud(
    CboundingBox3<T> const& box, CbaseVecN<Cpoint3<T>> const& in, CbaseVecN<Cpoint3<T>>& out)
{
    cut(in, out, [&](size_t, Cpoint3<T> const& p) {
        return box.min.x < p.x && p.x < box.max.x && box.min.y < p.y && p.y < box.max.y
            && box.min.z < p.z && p.z < box.max.z;
    });
}

template class tools<float>;
template class tools<double>;

} // namespace math
