#pragma once

// Synthetic calibrated views for the triangulation tests: cameras and projectors placed by
// "look at", and the pixel positions at which they see 3D points.

#include "CalgDataContainer.h"
#include "CalgDataVecVectors.h"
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

} // namespace testViews
