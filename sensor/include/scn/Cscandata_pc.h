#pragma once

#include "CbaseVecN.h"
#include "Cpoint3.h"
#include "detrel_0015_export.h"
#include "scn/CscanData.h"
#include "scn/CscanDataDefs.h"

#include <vector>

class CprogressObject;

namespace scan {

/// Processing of scan data in place: bounding box, centroid and scaling into the unit cube,
/// normals per point, ordering, orienting, joining, cleaning, thinning and smoothing of the
/// point lines, derivatives, curvature, edge marks and quality values along the lines, and the
/// extraction of object points and of the scan positions coded in the operation names.
///
/// The object refers to the scan data's record and must not outlive it. It takes no lock: the
/// caller keeps other threads away from the scan data while an operation runs (a lock
/// registered with the scan data is not taken). The splines used here share their bases through
/// Loki's unguarded small-object allocator, so one thread at a time in the process runs them.
///
/// Record ranges: the operations that walk the scan-line records (`calcNormals`,
/// `adjustPointCloud`, `cleanPointCloud`, `calcQuality`, `getSensorData`) use each record's line
/// indices [firstLine, endLine), checked against the current point lines before anything
/// changes: a range outside them fails with CthrowBase::ERR_DATAFORMAT. The cached positions of
/// `CscanData::initStructure` are not needed.
///
/// Parallel lines: normal line i and point-info line i belong to point line i. Operations that
/// change the number or order of the points (`adjustPointCloud`, `thinPointCloud`,
/// `calcDerivatives`) therefore remove all normal and point-info lines and clear state bits 30
/// (normals) and 28 (quality) of the cloud info.
///
/// Progress: with a progress object, the constructor initialises it with the number of
/// scan-line records; each operation that reports progress initialises it with its number of
/// steps (scan-line records for `calcNormals`, `adjustPointCloud`, `cleanPointCloud` and
/// `calcQuality`, point lines for the others) and counts one step each. The abort flag is not
/// read.
class DETREL_EXPORT Cscandata_pc
{
public:
    using Tline = CscanDataDefs::Tline;
    using Tlines = CscanDataDefs::Tlines;
    using Tcurvatures = CbaseVecN<CbaseVecN<double>>;

    /// What the processing computed.
    struct TcloudInfo
    {
        bool derivatives = false; ///< set by `calcDerivatives`
        bool curvature = false; ///< set by `calcCurvature`
        bool edges = false; ///< set by `calcEdges`
    };

    /// Works on `data` (not owned; must outlive this object); `progress` may be null.
    Cscandata_pc(CscanData& data, CprogressObject* progress);
    /// Works on the same scan data, with copies of the derivative and curvature lists.
    Cscandata_pc(const Cscandata_pc& other);
    Cscandata_pc& operator=(const Cscandata_pc&) = delete;
    ~Cscandata_pc();

    /// Sets the scan data's number of points to the points of all point lines, then returns
    /// the processing state.
    TcloudInfo& getCloudInfo();
    CscanData& getScandata() { return m_data; }
    Tlines& getPoints();
    Tlines& getNormals();
    std::vector<CscanDataDefs::TopInfo>& getOperations();
    Tlines& getDeriv1() { return m_deriv1; }
    Tlines& getDeriv2() { return m_deriv2; }
    Tcurvatures& getCurvature() { return m_curvature; }
    /// The point-info lines (quality values and edge marks).
    CscanData::Tinfo& getQuality();

    /// Bounding box, centroid and scaling over all points of all point lines: the box starts at
    /// the first point; the offsets are the box minimum and the factor 1 / (largest extent), 1
    /// when the extent is 0. Without points the centroid is NaN, the box is (100000, 100000,
    /// 100000) to (0, 0, 0), the offsets are that minimum and the factor is +infinity.
    void calcScalingFactors();
    /// The centroid of the last `calcScalingFactors` (NaN before).
    void getMass(math::Cpoint3<double>& centroid) const;
    /// The box of the last `calcScalingFactors` (NaN before).
    void getBoundingBox(math::Cpoint3<double>& min, math::Cpoint3<double>& max) const;
    /// The offsets and the factor (0, 0, 0 and 1 before `calcScalingFactors`).
    void getScalingFactors(double& x, double& y, double& z, double& factor) const;
    /// Each coordinate := (coordinate − its offset) × factor.
    void scalePT(math::Cpoint3<double>& p) const;
    /// `scalePT` on every point of every point line; sets state bit 31.
    void scalePointCloud();

    /// Replaces the normal line of every line in a scan-line range (the normal lines first grow
    /// to the number of point lines). Normals are fitted at every even position of a line (the
    /// last one too): the neighbours within `radius` in the point's record, then in the object's
    /// next and previous records (cyclic; with fewer than three records a record is searched
    /// more than once and its points count more than once). With more than 5 neighbours the
    /// normal is the unit normal of their plane (`fitPlaneGeomFast`, 50 iterations, 1e-6),
    /// turned towards the record's view point; otherwise, and where the plane cannot be fitted,
    /// (0, 0, 0). An odd position below the last gets the mean of its two neighbours (not
    /// normalised), the last position a copy of the one before. Lines of fewer than 2 points get
    /// zero normals. Sets state bit 30.
    void calcNormals(double radius);

    /// `reOrderScanline` on every scan-line record with its source point; sets bit 31.
    void adjustPointCloud(double gap);
    /// Empties every line of a scan-line range that has fewer than 2 points, or whose first and
    /// last points both lie farther than `maximum` from the record's view point, or both nearer
    /// than `minimum`; the normal and point-info lines of an emptied line are emptied too, all
    /// other lines and bits stay. Sets bit 31.
    void cleanPointCloud(int minimum, int maximum);
    /// Resamples every point line of 5 or more points by a chord-length spline of order 4 to n
    /// points, n = max(5, polyline length / spacing) cut to an integer (spacing <= 0: length).
    /// Fails with CthrowBase::ERR_RANGE, before anything changes, when an n is not finite or
    /// beyond the int range. Sets bit 31.
    void thinPointCloud(double spacing);
    /// `Cspline::smoothControlPoints(line, n, factor)` on every point line; sets bit 31.
    void smoothPointCloud(int n, double factor);

    /// Splits `line` where consecutive points lie `gap` or farther apart (`parts` is emptied
    /// first). A line of fewer than 2 points is the only part.
    static void splitLine(Tline& line, Tlines& parts, double gap);
    /// Reverses the order of the points.
    static void swapVector(Tline& line);

    /// Replaces the derivative lists with one entry per point line: lines of 5 or more points
    /// are resampled as by `thinPointCloud` (same n and failure) with their first and second
    /// derivatives by the spline parameter; shorter lines keep their points and get zero
    /// derivatives. Sets the derivatives flag; state bit 31 is not set.
    void calcDerivatives(double spacing);
    /// Replaces the curvature list with |d1 × d2| / |d1|³ per point of every derivative entry.
    /// Without derivatives it prints "*Error*:calcCurvature: calculate derivatives first!" to
    /// standard output and changes nothing.
    void calcCurvature();
    /// Sets bit 7 of the point-info byte of every point whose curvature c exceeds `threshold`,
    /// whose second derivative is at most 0.1 long, and that is the first or last of its line or
    /// a local maximum with a neighbour above the threshold; clears it elsewhere. Missing or
    /// wrongly sized point-info lines are first brought to the curvature list's lengths (new
    /// bytes 0). Sets the edges flag.
    void calcEdges(double threshold);
    /// Bit 7 of `b`.
    bool isEdge(unsigned char& b) const;
    /// Replaces the point-info line of every line in a scan-line range by one quality byte per
    /// point, (0.5·((1 − m·u) + (1 − m·v)) clamped to [0, 1]) × 100 cut to an integer, with m
    /// the unit normal and u, v the unit vectors to the record's source and view points. A
    /// missing or zero normal (or a point at the source or view point) gives 0. Sets bit 28.
    void calcQuality();

    /// Empties `out`, then appends one entry per scan-line record of the object at position k
    /// of every operation (of every object for k < 0) with the record's points in order.
    void getSensorData(int k, Tlines& out);
    /// Appends one position per three consecutive operation names: each name is read as a word
    /// and a number (as "%s %lf)" reads it, C locale) giving x, y and z in turn. A name without
    /// a number keeps the coordinate's previous value (0 at first); a last group of fewer than
    /// three names gives no position.
    void getScanPositions(CbaseVecN<math::Cpoint3<double>>& out) const;

protected:
    /// Orders, orients and joins the point lines [first, end): lines are oriented and sorted by
    /// where the rays from `source` through their end points meet the plane y = 0 (a ray
    /// parallel to it counts as +infinity), then joined where a line starts less than `gap`
    /// from the end of the one before. Lines of fewer than 2 points are emptied; the number of
    /// lines stays. The range must lie inside the point lines.
    void reOrderScanline(unsigned first, unsigned end, math::Cpoint3<double>& source, double gap);
    /// Appends to `found` every point of the record's lines whose squared distance from p is
    /// below `limit`. The record's range must lie inside the point lines.
    void getNearestPoints(math::Cpoint3<double>& p, const CscanDataDefs::TscanLine& record,
        Tline& found, double limit) const;

private:
    /// ERR_DATAFORMAT unless every record's range lies inside the point lines; the number of
    /// records otherwise.
    unsigned checkRecords() const;
    /// Removes all normal and point-info lines and clears state bits 30 and 28.
    void dropPointFeatures();
    /// n per point line for a resampling with the spacing; ERR_RANGE for an n that is not
    /// finite or beyond the int range.
    std::vector<int> resampleCounts(double spacing) const;
    void startProgress(unsigned steps);
    void stepProgress();

    CscanData& m_data;
    TcloudInfo m_state;
    double m_offset[3];
    double m_factor;
    math::Cpoint3<double> m_centroid;
    Tlines m_deriv1;
    Tlines m_deriv2;
    Tcurvatures m_curvature;
    CprogressObject* m_progress;
    math::Cpoint3<double> m_boxMin;
    math::Cpoint3<double> m_boxMax;
};

} // namespace scan
