#pragma once

#include "CalgDataContainer.h"
#include "cal/CcalPrjCap.h"
#include "cal/CcalPrjPlanes.h"
#include "cal/CtransCm.h"

#include <cstdint>
#include <utility>
#include <vector>

class CcalCamera;

/// The projector-camera triangulations of the fringe sensor, one per kind of projector model.
/// An object lives for one 3D calculation: construct it with the number of cameras n, set the
/// light model, each camera's model (a camera with pixel grid, not owned) and algorithm result
/// (shared), call `calculate` and read the output. Internal to the library.
///
/// A result is usable when its item is a list of point lists of 2D double points. Its lines
/// hold pixel positions when `calculate` starts; `calculate` converts them in place to ideal
/// image coordinates of their camera, so the graph's shared item holds ideal image coordinates
/// afterwards: a result is to be calculated once. `calculate` throws no errors of its own: an
/// unusable input makes the output empty or smaller. Solver errors and a failed allocation
/// pass to the caller.
///
/// This base holds the camera entries that the three share.
class DETREL_EXPORT CtransCmProjektor
{
public:
    /// The model of camera i, a camera with pixel grid (not owned). `scan::CscanThrow` 27 with
    /// the index and "camera" when i is not below the number of cameras.
    void setCamera(unsigned i, CcalCamera* model);
    /// Shares the result of camera i; the index as in `setCamera`.
    void setResult(unsigned i, const alg::CalgDataContainer& result);

protected:
    /// n cameras without model and with empty results.
    explicit CtransCmProjektor(unsigned cameras);

    /// (result, model) by camera.
    std::vector<std::pair<alg::CalgDataContainer, CcalCamera*>> m_entries;
};

/// Light planes (`CcalPrjPlanes`): each camera ray of line l is cut with the light plane of
/// stripe code l. A camera without a model (or with a placeholder) is skipped.
///
/// Output line l holds the points of line l of every usable camera, camera by camera in camera
/// order; it stays empty when no camera has points there, the code is not in the model's list
/// or its plane is not valid. Only the lines it triangulates are converted. A plane entry
/// A·x + B·y + C·z + D = 0 is used with all four values divided by the length of (A, B, C). A
/// ray parallel to the plane gives the point (NaN, NaN, NaN), so each output line keeps the
/// length of its 2D lines.
class DETREL_EXPORT CtransCmProjektor_plane : public CtransCmProjektor
{
public:
    explicit CtransCmProjektor_plane(unsigned cameras);

    /// Copies the model's fields and its calibrated flag.
    void setLightModel(const CcalPrjPlanes& model);
    /// Empties the output and triangulates every usable camera.
    void calculate();

    const CcalPrjPlanes& lightModel() const { return m_light; }
    /// 3D lines by stripe code.
    const CtransCm::Tlines3& output() const { return m_output; }
    CtransCm::Tlines3& output() { return m_output; }

private:
    CcalPrjPlanes m_light;
    CtransCm::Tlines3 m_output;
};

/// Calibrated projector (`CcalPrjCap`, an inverse camera): for each stripe boundary k and each
/// projector pixel along it, the projector ray is intersected with the camera rays through the
/// points where line k of each camera's result crosses the epipolar line of that pixel.
///
/// With D the projector's pixel count across the stripes (columns when `direction` is true,
/// rows otherwise) and O the other count, the calculation uses b = log2(D) to three decimals
/// raised to the next integer bits, stripes of width 2^(b - L) for the code level L and the
/// boundaries u = k·width + 0.5 for k = 1 … 2^L - 1. Every camera model must be set. A code
/// level below 0 or above 16 gives no points and logs an Error (level 400): 2^L would overflow
/// and the work, (2^L - 1)·O rays, grows beyond any use (16 bits already give one stripe per
/// column of a projector 65536 columns wide).
///
/// A camera that finds more than one crossing for one projector pixel logs the Info line
/// "Anzahl der gefundenen Punkte ueber 1 -> <n>" (level 200) each time; all crossings are used.
/// A camera whose result has no line k adds nothing for boundary k.
class DETREL_EXPORT CtransCmProjektor_cal : public CtransCmProjektor
{
public:
    explicit CtransCmProjektor_cal(unsigned cameras);

    /// Copies the model when it is a `CcalPrjCap` (type code 8); any other model is ignored.
    void setLightModel(const Ccal_base& model);
    /// Empties the output and triangulates.
    void calculate();

    const CcalPrjCap& lightModel() const { return m_light; }
    /// The number of code bits L: the projector shows 2^L stripes (9 in a new object).
    void setCodeLevel(int32_t level) { m_codeLevel = level; }
    int32_t codeLevel() const { return m_codeLevel; }
    /// True (a new object) when the stripes divide the projector's columns, false for its rows.
    void setDirection(bool columns) { m_direction = columns; }
    bool direction() const { return m_direction; }

    const std::vector<math::Cpoint3<double>>& output() const { return m_output; }
    std::vector<math::Cpoint3<double>>& output() { return m_output; }

    /// The bits b of D projector pixels across the stripes: log2(D) rounded to three decimals
    /// (ties to even), then raised to the next integer.
    static double bits(double pixels);
    /// The stripe width 2^(b - L) for D pixels across the stripes and the code level L.
    static double stripeWidth(double pixels, int32_t level);

private:
    CcalPrjCap m_light;
    int32_t m_codeLevel = 9;
    bool m_direction = true;
    std::vector<math::Cpoint3<double>> m_output;
};

/// Without projector calibration: the projector only labels the lines. The first camera is the
/// reference; each of its points of line l is matched along its epipolar lines with line l of
/// the other cameras, and intersected when exactly one crossing was found in all of them
/// together. Every camera model must be set, every result usable, and all results must have
/// the same number of lines; otherwise nothing is converted and the output stays empty.
class DETREL_EXPORT CtransCmProjektor_nocal : public CtransCmProjektor
{
public:
    explicit CtransCmProjektor_nocal(unsigned cameras);

    /// Empties the output and triangulates.
    void calculate();

    const std::vector<math::Cpoint3<double>>& output() const { return m_output; }
    std::vector<math::Cpoint3<double>>& output() { return m_output; }

private:
    std::vector<math::Cpoint3<double>> m_output;
};
