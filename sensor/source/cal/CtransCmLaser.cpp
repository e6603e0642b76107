/*
 * Turns each 2D line of the camera's result into a 3D line by cutting its rays with the laser
 * plane. The converted ideal coordinates are written back into the result's item.
 */
#include "cal/CtransCmLaser.h"

#include "cal/CcalCameraPixQuad.h"

#include <limits>

CtransCmLaser::CtransCmLaser()
    : m_cameras(1, nullptr)
{
}

CtransCmLaser::~CtransCmLaser() = default;

void CtransCmLaser::addJob(const alg::CalgDataContainer& result)
{
    // Every job added here is (0, 0), and calculate looks up both the camera and the result by the
    // job's first number.
    m_jobs.emplace_back(0, 0);
    m_results.push_back(result);
}

void CtransCmLaser::calculate()
{
    m_output.clear();
    // clear keeps the capacity, so this reserve takes effect only while the capacity is still
    // below 1000.
    if (m_output.capacity() < 1000)
        m_output.reserve(1000);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const math::Cplane3<double>& plane = m_laser.plane();
    for (const Tjob& job : m_jobs) {
        const uint32_t i = job.first;
        if (i >= m_cameras.size() || i >= m_results.size())
            continue;
        const CcalCameraPixQuad* camera = CtransCm::pixelCamera(m_cameras[i]);
        alg::CalgDataContainer result = m_results[i];
        CtransCm::Tlines2* lines = CtransCm::lines(result);
        if (camera == nullptr || lines == nullptr)
            continue;
        for (CtransCm::Tline2& line : *lines) {
            // The line is pre-filled with NaN because intersectPlane leaves the point of a
            // parallel ray untouched.
            CtransCm::Tline3 line3(line.size(), math::Cpoint3<double>(nan, nan, nan));
            for (std::size_t m = 0; m < line.size(); ++m) {
                CtransCm::toIdeal(*camera, line[m]);
                CtransCm::intersectPlane(*camera, line[m], plane, line3[m]);
            }
            m_output.push_back(std::move(line3));
        }
    }
}
