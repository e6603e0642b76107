#pragma once

#include "CalgDataContainer.h"
#include "cal/CcalLaser.h"
#include "cal/CtransCm.h"

#include <cstdint>
#include <utility>
#include <vector>

class CcalCamera;

/// Laser-line triangulation: every 2D line of a camera's algorithm result becomes a 3D line by
/// cutting each camera ray with the laser plane.
///
/// The owner sets `cameras()[0]` to the camera model (a camera with pixel grid, not owned),
/// copies the light source's `CcalLaser` into `laser()`, adds the camera's result with
/// `addJob`, calls `calculate` and takes `output()`. Internal to the library.
///
/// `calculate` converts the result's points in place from pixel positions to ideal image
/// coordinates: the shared item of the graph holds ideal image coordinates afterwards, so a
/// result is to be calculated once. Each 2D line gives exactly one 3D line of the same length,
/// in the same order; a ray parallel to the plane gives the point (NaN, NaN, NaN), and points
/// behind the camera are kept.
class DETREL_EXPORT CtransCmLaser
{
public:
    using Tjob = std::pair<uint32_t, uint32_t>;

    /// One camera entry (null), no jobs, no results, no output, a new laser model.
    CtransCmLaser();
    ~CtransCmLaser();
    CtransCmLaser(const CtransCmLaser&) = delete;
    CtransCmLaser& operator=(const CtransCmLaser&) = delete;

    /// The light model; only its plane is used.
    CcalLaser& laser() { return m_laser; }
    /// Camera models by camera number, not owned.
    std::vector<CcalCamera*>& cameras() { return m_cameras; }
    /// Appends the job (0, 0) and a shared copy of the result.
    void addJob(const alg::CalgDataContainer& result);
    /// Empties the output and fills it from all jobs in order. A job whose result is not a list
    /// of 2D double point lists, or whose camera model is missing or a placeholder, adds
    /// nothing.
    void calculate();

    const std::vector<Tjob>& jobs() const { return m_jobs; }
    const CtransCm::Tlines3& output() const { return m_output; }
    CtransCm::Tlines3& output() { return m_output; }

private:
    CcalLaser m_laser;
    std::vector<CcalCamera*> m_cameras;
    std::vector<Tjob> m_jobs;
    std::vector<alg::CalgDataContainer> m_results;
    CtransCm::Tlines3 m_output;
};
