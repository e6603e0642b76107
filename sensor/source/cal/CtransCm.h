#pragma once

#include "CbaseVecN.h"
#include "Cplane3.h"
#include "Cpoint3.h"
#include "Cvector.h"
#include "detrel_0015_export.h"

#include <cstddef>
#include <vector>

class CcalCamera;
class CcalCameraPixQuad;
class CcalPrjCap;
class CcameraParameter;

namespace alg {
class CalgDataContainer;
}

/// The ray geometry that the triangulations share, on calibrated views: anything with an
/// orientation (`CcameraParameter`), that is a camera model or a projector seen as an inverse
/// camera.
///
/// An ideal image point (x, y) of a view with camera constant c, projection centre O and
/// rotation R has the ray O + t·R·(x, y, c); a point P projects to (c·q1/q3, c·q2/q3) with
/// q = Rᵀ·(P - O). The operations keep no state; internal to the library (the header is not
/// installed).
class DETREL_EXPORT CtransCm
{
public:
    using Tline2 = CbaseVecN<Cvector2<double>>;
    using Tlines2 = CbaseVecN<Tline2>;
    using Tline3 = CbaseVecN<math::Cpoint3<double>>;
    using Tlines3 = CbaseVecN<Tline3>;

    /// Rays to intersect: views and ideal image points, pairwise. The views are not owned.
    /// Cleared, not freed, between uses, so one set serves many intersections.
    struct DETREL_EXPORT TraySet
    {
        std::vector<const CcameraParameter*> views;
        std::vector<Cvector2<double>> points;

        void clear();
        void add(const CcameraParameter& view, const Cvector2<double>& point);
        std::size_t size() const { return views.size(); }
    };

    /// Work lists of `findCrossings`, kept by a caller that searches many epipolar lines.
    struct Tscratch
    {
        std::vector<double> distances;
        std::vector<std::size_t> kept;
    };

    /// The lines of an algorithm result, when its item is a list of point lists of 2D double
    /// points (kind and element type both 6); null for any other item.
    static Tlines2* lines(alg::CalgDataContainer& result);
    /// The camera model as a camera with pixel grid and orientation, or null when it is null or
    /// a placeholder without them.
    static const CcalCameraPixQuad* pixelCamera(const CcalCamera* model);

    /// Pixel position to ideal image coordinates of the camera, in place: `pixelToImage` of its
    /// grid, then its `undistort`.
    static void toIdeal(const CcalCameraPixQuad& camera, Cvector2<double>& point);
    /// `toIdeal` for every point of the line, in place.
    static void convertLine(const CcalCameraPixQuad& camera, Tline2& line);
    /// Pixel position of the projector to its ideal image coordinates, in place: `pixelToImage`
    /// of its grid, then the polynomial `undistortPoint`.
    static void toIdeal(const CcalPrjCap& projector, Cvector2<double>& point);

    /// Cuts the ray of the ideal image point with the plane (unit normal n, distance d,
    /// n·p + d = 0). Returns false and leaves `out` untouched when the ray is parallel to the
    /// plane (n·R·(x, y, c) exactly 0). Points behind the projection centre are returned like
    /// any other.
    static bool intersectPlane(const CcameraParameter& view, const Cvector2<double>& point,
        const math::Cplane3<double>& plane, math::Cpoint3<double>& out);

    /// The point nearest to all rays in the least-squares sense: each ray gives two linear
    /// equations saying that P lies on it, solved by singular value decomposition. Returns the
    /// standard deviation of the residuals over 2n - 3 degrees of freedom. Needs at least two
    /// rays: with fewer, `out` stays untouched and the result is NaN. Solver errors (a
    /// non-finite element) pass to the caller.
    static double intersectRays(const TraySet& rays, math::Cpoint3<double>& out);

    /// The epipolar line, in the image of camera A, of the ideal image point `pointB` of the
    /// projector B: the images in A of the two points at parameters 1 and 2 of B's ray. `p` is
    /// the first image, `e` the step to the second (not of unit length).
    static void epipolarLine(const CcalCameraPixQuad& viewA, const CcalPrjCap& viewB,
        const Cvector2<double>& pointB, Cvector2<double>& p, Cvector2<double>& e);
    /// The same for a point of camera B, in the image of the view A.
    static void epipolarLine(const CcameraParameter& viewA, const CcalCameraPixQuad& viewB,
        const Cvector2<double>& pointB, Cvector2<double>& p, Cvector2<double>& e);

    /// The signed distances of the line's points from the line through p along e:
    /// (e_x·(y - p_y) - e_y·(x - p_x)) / |e|; `out` gets one per point. A zero e gives NaN.
    static void signedDistances(const Cvector2<double>& p, const Cvector2<double>& e,
        const Tline2& line, std::vector<double>& out);

    /// Where the detected contour `line` of view A crosses the epipolar line (p, e) of A:
    /// the points closer than dxp to it are kept in their order; every pair of successive kept
    /// points on opposite sides, closer than 1.5·dxp to each other and at an acute angle of at
    /// least 45 degrees to e, gives the crossing of its segment with the epipolar line, which is
    /// appended to `rays` with view A. Returns the number of crossings appended.
    static unsigned findCrossings(const Tline2& line, const Cvector2<double>& p,
        const Cvector2<double>& e, double dxp, TraySet& rays, const CcameraParameter& viewA,
        Tscratch& scratch);
    /// The same with work lists of its own.
    static unsigned findCrossings(const Tline2& line, const Cvector2<double>& p,
        const Cvector2<double>& e, double dxp, TraySet& rays, const CcameraParameter& viewA);
};
