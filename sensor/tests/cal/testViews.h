#pragma once

// Synthetic calibrated views for the triangulation tests: cameras and projectors placed by
// "look at", and the pixel positions at which they see 3D points.

#include "CalgDataContainer.h"
#include "CalgDataVecVectors.h"
#include "Cplane3.h"
#include "cal/CcalCameraCap.h"
#include "cal/CcalPrjCap.h"

#include <cmath>
#include <random>

namespace testViews {

using P3 = math::Cpoint3<double>;
using V2 = Cvector2<double>;
using Tlines2 = CbaseVecN<CbaseVecN<V2>>;

// Turns the view at `from` so that the centre of its image looks at `to` (c < 0): the third
// column of R, (sin φ, -sin ω cos φ, cos ω cos φ), points from `to` back to the view.
inline void lookAt(CcameraParameter& view, const P3& from, const P3& to, double kappa = 0)
{
    const P3 v = from - to;
    const double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    view.setCentre(from);
    view.setAngles(std::atan2(-v.y, v.z), std::asin(v.x / length), kappa);
}

// A camera of 1000 x 800 pixels of pitch 0.01 and c = -10, without distortion.
inline CcalCameraCap camera(const P3& from, const P3& to, double kappa = 0)
{
    CcalCameraCap cam;
    cam.setPixelSize(0.01);
    cam.setImageSize(V2(1000, 800));
    cam.setC(-10);
    lookAt(cam, from, to, kappa);
    return cam;
}

// A projector of w x h pixels of pitch 0.01 and c = -10, without distortion.
inline CcalPrjCap projector(double w, double h, const P3& from, const P3& to)
{
    CcalPrjCap prj;
    prj.setPixelSize(0.01);
    prj.setImageSize(V2(w, h));
    prj.setC(-10);
    lookAt(prj, from, to);
    return prj;
}

// The ideal image point of p.
inline V2 ideal(const CcameraParameter& view, const P3& p)
{
    V2 q;
    view.project(p, q[0], q[1]);
    return q;
}

// The pixel position at which the camera sees p.
inline V2 pixel(const CcalCameraPixQuad& cam, const P3& p)
{
    V2 q = ideal(cam, p);
    cam.distort(q[0], q[1]);
    cam.imageToPixel(q[0], q[1]);
    return q;
}

// The pixel position of an ideal image point of the camera.
inline V2 pixelOfIdeal(const CcalCameraPixQuad& cam, V2 q)
{
    cam.distort(q[0], q[1]);
    cam.imageToPixel(q[0], q[1]);
    return q;
}

// An algorithm result holding these lines of 2D points.
inline alg::CalgDataContainer result(const Tlines2& lines)
{
    auto* item = new alg::CalgDataVecVectors<V2>;
    item->vectors() = lines;
    return alg::CalgDataContainer(item);
}

// The lines of a result made by `result`.
inline Tlines2& linesOf(alg::CalgDataContainer& c)
{
    return static_cast<alg::CalgDataVecVectors<V2>&>(c.data()).vectors();
}

inline double distance(const P3& a, const P3& b)
{
    return std::sqrt(
        (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// A fringe set-up: a projector of w x h pixels at `from` (the base line to the cameras is to
// cross the stripes) and cameras looking at the target plane n·p + d = 0 near the origin.
struct TfringeScene
{
    CcalPrjCap prj;
    math::Cplane3<double> target;

    TfringeScene(double w, double h, const P3& from = P3(-30, 0, 100))
        : prj(projector(w, h, from, P3(0, 0, 0)))
    {
        target.set(P3(0, 0, 1), math::Cdirec3<double>(P3(0.1, -0.2, 1)));
    }

    // Where the projector ray of the pixel (x, y) meets the target.
    P3 onTarget(double x, double y) const
    {
        prj.pixelToImage(x, y);
        const P3 r = prj.rayDirection(x, y);
        const P3& o = prj.centre();
        const P3& n = target.normal;
        const double t
            = -(n.x * o.x + n.y * o.y + n.z * o.z + target.d) / (n.x * r.x + n.y * r.y + n.z * r.z);
        return o + r * t;
    }

    // The contour of the stripe boundary at projector coordinate u as the camera sees it:
    // points a quarter pixel apart along the other coordinate, from -2 to `count` + 1.
    CbaseVecN<V2> boundary(const CcalCameraPixQuad& cam, double u, double count, bool columns) const
    {
        CbaseVecN<V2> line;
        for (double t = -1.9; t < count + 1; t += 0.25)
            line.push_back(pixel(cam, columns ? onTarget(u, t) : onTarget(t, u)));
        return line;
    }

    // The result of a camera: line k is the boundary k·width + 0.5 for k = 1 … stripes - 1.
    Tlines2 lines(
        const CcalCameraPixQuad& cam, double width, int stripes, bool columns = true) const
    {
        Tlines2 out(1);
        const double count = columns ? prj.ypMax() : prj.xpMax();
        for (int k = 1; k < stripes; ++k)
            out.push_back(boundary(cam, k * width + 0.5, count, columns));
        return out;
    }

    // The projector pixel at which p is seen.
    V2 projectorPixel(const P3& p) const
    {
        V2 q = ideal(prj, p);
        prj.distortPoint(q[0], q[1]);
        prj.imageToPixel(q[0], q[1]);
        return q;
    }
};

// Three cameras around a reference; the contours of the others cross the epipolar line of a
// reference point once or twice.
struct TthreeViews
{
    CcalCameraCap views[3] { camera(P3(0, 0, 100), P3(0, 0, 0)),
        camera(P3(40, 0, 100), P3(0, 0, 0)), camera(P3(0, 40, 100), P3(0, 0, 0), 0.4) };

    // A short contour in view c across the epipolar line of the reference's image of p, through
    // the image of p; `twice` adds a second run further along the epipolar line.
    CbaseVecN<V2> contour(int c, const P3& p, bool twice) const
    {
        const CcalCameraCap& cam = views[c];
        const P3 o = views[0].centre();
        const V2 m = ideal(cam, p), m2 = ideal(cam, p + (p - o) * 0.05);
        const double ex = m2[0] - m[0], ey = m2[1] - m[1], length = std::sqrt(ex * ex + ey * ey);
        const V2 n(-ey / length, ex / length), along(ex / length, ey / length);
        CbaseVecN<V2> line;
        for (int run = 0; run < (twice ? 2 : 1); ++run) {
            for (int t = -3; t <= 3; ++t) {
                const double s = (t + 0.5) * 0.003, shift = run * 0.02;
                line.push_back(pixelOfIdeal(cam,
                    V2(m[0] + s * n[0] + shift * along[0], m[1] + s * n[1] + shift * along[1])));
            }
        }
        return line;
    }
};

} // namespace testViews
