#pragma once

// Registration of one point cloud (the dynamic cloud) onto another (the static cloud) by
// iterative closest points over a kd-tree of the static cloud.

#include "CkdDefaultPolicy.h"

#include <atomic>
#include <cstdint>
#include <vector>

class CprogressObject;

namespace kora3D {

template <class T, int D, class Policy = CkdDefaultPolicy<T, D>> class CicpAlgBase;

/// The iteration of ICP over points of type T (`math::Cpoint3<float|double>`,
/// `CglPointC<float|double, unsigned char>`) with the search policy `Policy` (a kd-tree with
/// `setPoints`, `buildBounds`, `built`, `abort` and `searchNearest`). Each iteration pairs the
/// (sampled) dynamic points with their nearest static points, stops when the mean pair distance
/// is small enough or no longer changes, and otherwise estimates an increment from the pairs
/// (`estimateTransform`), moves the dynamic cloud by it (`applyTransform`) and folds it into the
/// accumulated transform.
///
/// The accumulated transform maps a dynamic point p as it was before the run (before
/// `setDynamicPoints` reset it) to scale · rotation · p + translation; at every way out of
/// `calcICPalg` it equals the motion the dynamic cloud has undergone.
///
/// One run at a time. While it runs, another thread may read the result fields (`minDist` …
/// `iterations`) and set `stopRequested`; nothing else may be touched. The flags, `progress` and
/// `threads` are set before the run. The static cloud must stay in place and unchanged while the
/// tree refers to it, the dynamic cloud while the object refers to it.
template <class T, class Policy> class CicpAlgBase<T, 3, Policy>
{
public:
    /// Empty tree, identity transform, zero results, rotation, translation and scale estimated,
    /// no centroid alignment, no progress object, `threads` = the number of processors.
    CicpAlgBase();
    virtual ~CicpAlgBase();
    CicpAlgBase(const CicpAlgBase&) = delete;
    CicpAlgBase& operator=(const CicpAlgBase&) = delete;

    /// Builds the tree over `points` (the policy's exceptions pass: `CthrowKora3D`
    /// ERR_MEMORY_ALLOC for a cloud that cannot be held) and keeps their centroid
    /// ((0, 0, 0) for an empty cloud). The build watches `stopRequested` (the tree's `abort`):
    /// set before or during the build, it leaves the tree unbuilt without an exception.
    void setStaticPoints(const std::vector<T>& points);
    /// Refers to `points` (moved in place by the run; at most 2^32 - 1 points are used), empties
    /// the pair arrays and reserves them for the cloud's size, and resets the accumulated
    /// transform to the identity.
    void setDynamicPoints(std::vector<T>& points);

    /// Runs the registration: at most `maxIterations` iterations over `samples` dynamic points
    /// (0: all) with pairs no farther apart than `radius` (0 or negative: no limit at first; once
    /// an iteration finds as many pairs as samples, mean + 3 standard deviations of its pair
    /// distances). Each sampled point's partner is its exact nearest static point within that
    /// radius: the search is bounded only by the radius and by the distance to static points
    /// known to lie close (its partner of the last iteration, the point the thread found last,
    /// widened by more than the rounding), never by a first approximate search in the point's
    /// own leaf cell, whose distance, rounded in single precision far from the origin, can fall
    /// below that of the true nearest point and leave the point without a partner. True when the mean pair distance reached `tolerance` ("ICP: Toleranz
    /// erreicht!") or changed by less than 1e-6 in two iterations in a row ("ICP: keine weitere
    /// Veraenderung!\n"); false after the iteration limit, a stop request, or an iteration with
    /// fewer than 3 pairs (Warning "ICP Fehler: keine Korrespondenzen!"). The results keep the
    /// values of the last iteration whose largest pair distance was positive. A stop request is
    /// also seen within the correspondence search (each thread ends with the point it searches):
    /// that iteration is dropped, nothing of it is recorded or applied. Calling it again
    /// continues from the cloud's current position and accumulated transform. The int 0 of a
    /// failed eigen-decomposition and allocation failures pass out, leaving a consistent
    /// transform for the increments already applied.
    bool calcICPalg(unsigned maxIterations, unsigned samples, double radius, double tolerance);

    /// Copies of the accumulated transform: `rotation` row-major,
    /// p ↦ scale·rotation·p + translation.
    void getTransform(double rotation[9], double translation[3], double& scale) const;

    /// The increment (rotation row-major, translation, scale) that maps the dynamic pair points
    /// onto their static partners; called with at least 3 pairs.
    virtual void estimateTransform(double rotation[9], double translation[3], double& scale) = 0;
    /// Moves every dynamic point p to scale·rotation·p + translation.
    virtual void applyTransform(const double rotation[9], const double translation[3], double scale)
        = 0;

    Policy tree; ///< over the static cloud

    /// @name Results of the last recorded iteration (relaxed atomics: another thread may read
    /// them during a run, for display)
    /// @{
    std::atomic<double> minDist { 0.0 }; ///< smallest pair distance
    /// mean + 3 sd with more than 3 pairs and a spread, else the largest distance
    std::atomic<double> maxDist { 0.0 };
    std::atomic<double> meanDist { 0.0 }; ///< mean pair distance
    std::atomic<double> stdDev { 0.0 }; ///< sample standard deviation of the pair distances
    std::atomic<std::uint32_t> pairCount { 0 }; ///< number of pairs
    std::atomic<std::uint32_t> iterations { 0 }; ///< iteration (from 1) of these figures
    /// @}
    /// ends the run within its current correspondence search (or before its next iteration);
    /// reset when a run starts; also the abort flag of the static tree's build
    std::atomic<bool> stopRequested { false };

    double scale = 1.0; ///< accumulated scale
    double rotation[9]; ///< accumulated rotation, row-major
    double translation[3]; ///< accumulated translation
    double staticCentroid[3]; ///< mean of the static cloud

    T* dynamicPoints = nullptr; ///< the dynamic cloud (the caller's storage)
    std::uint32_t dynamicCount = 0; ///< its number of points

    std::vector<const T*> staticPairs; ///< static point of each pair
    std::vector<const T*> dynamicPairs; ///< dynamic point of each pair
    /// 1 per pair; the squared distances when all pairs lie within 1e-12
    std::vector<double> pairWeights;

    bool useRotation = true; ///< estimate a rotation
    bool useTranslation = true; ///< estimate a translation
    bool useScale = true; ///< estimate a scale factor
    bool useCentroids = false; ///< move the dynamic centroid onto the static one before iterating
    /// optional, not owned: one step per max(1, maxIterations / 100) iterations
    CprogressObject* progress = nullptr;
    unsigned threads; ///< OpenMP threads of the parallel loops (at least 1 is used)

protected:
    /// The team size of the parallel loops.
    int team() const { return threads > 0 ? static_cast<int>(threads) : 1; }

private:
    struct Tstatistics
    {
        double mean, min, max, sd;
    };
    /// The static partner each dynamic point was last given (null: none yet): a bound on its
    /// nearest distance for the next search.
    std::vector<const T*> lastPartners;

    void resetTransform();
    void foldIncrement(const double r[9], const double t[3], double s);
    void alignCentroids();
    Tstatistics findCorrespondences(unsigned samples, double radius);
    Tstatistics droppedSearch();
    void searchPass(
        std::uint32_t hi, double step, double radius, std::atomic<std::uint32_t>& pairs);
};

} // namespace kora3D
