#include "cal/CtransCmProjektor.h"

#include "Clog.h"
#include "cal/CcalCameraPixQuad.h"
#include "scn/CscanThrow.h"

#include <cmath>
#include <limits>

namespace {

using Tentries = std::vector<std::pair<alg::CalgDataContainer, CcalCamera*>>;

constexpr double s_nan = std::numeric_limits<double>::quiet_NaN();
constexpr int32_t s_maxCodeLevel = 16;

void checkIndex(unsigned i, std::size_t count)
{
    if (i >= count)
        CORE_THROW(
            scan::CscanThrow(scan::CscanThrow::ERR_CNT_INDEX, std::c_empty) << i << "camera");
}

// A projector grid size as a pixel count: truncated; a size that is not a count of int32
// range (NaN, negative, too large) counts as no pixels.
int64_t pixelCount(double size)
{
    if (!(size >= 0) || !(size < 2147483648.0))
        return 0;
    return static_cast<int64_t>(size);
}

// A camera of a calibrated or uncalibrated projector triangulation with its result's lines.
struct Tview
{
    const CcalCameraPixQuad* camera;
    CtransCm::Tlines2* lines;
};

// Every camera's model and result, in camera order, stopping at the first camera without a
// model with pixel grid or without a usable result. With `convert`, each camera's lines are
// converted before the next camera is examined. Returns true when all cameras are usable.
bool collect(Tentries& entries, std::vector<Tview>& views, bool convert)
{
    views.clear();
    for (auto& entry : entries) {
        const CcalCameraPixQuad* camera = CtransCm::pixelCamera(entry.second);
        CtransCm::Tlines2* lines = CtransCm::lines(entry.first);
        if (camera == nullptr || lines == nullptr)
            return false;
        if (convert) {
            for (CtransCm::Tline2& line : *lines)
                CtransCm::convertLine(*camera, line);
        }
        views.push_back({ camera, lines });
    }
    return true;
}

} // namespace

CtransCmProjektor::CtransCmProjektor(unsigned cameras)
    : m_entries(cameras, { alg::CalgDataContainer(), nullptr })
{
}

void CtransCmProjektor::setCamera(unsigned i, CcalCamera* model)
{
    checkIndex(i, m_entries.size());
    m_entries[i].second = model;
}

void CtransCmProjektor::setResult(unsigned i, const alg::CalgDataContainer& result)
{
    checkIndex(i, m_entries.size());
    m_entries[i].first = result;
}

// --- light planes ---------------------------------------------------------------------------

CtransCmProjektor_plane::CtransCmProjektor_plane(unsigned cameras)
    : CtransCmProjektor(cameras)
{
    m_light.reset(true);
}

void CtransCmProjektor_plane::setLightModel(const CcalPrjPlanes& model)
{
    m_light = model;
}

void CtransCmProjektor_plane::calculate()
{
    m_output.clear();
    const std::vector<int32_t>& codes = m_light.codes();
    const std::vector<CcalPrjPlanes::Tplane>& planes = m_light.planes();
    for (auto& entry : m_entries) {
        const CcalCameraPixQuad* camera = CtransCm::pixelCamera(entry.second);
        CtransCm::Tlines2* lines = CtransCm::lines(entry.first);
        if (camera == nullptr || lines == nullptr)
            continue;
        // Line l of every camera goes to output line l, so that several cameras add up.
        if (m_output.size() < lines->size())
            m_output.resize(lines->size());
        for (std::size_t l = 0; l < lines->size(); ++l) {
            CtransCm::Tline2& line = (*lines)[l];
            if (line.empty())
                continue;
            std::size_t entry = 0;
            while (entry < codes.size() && int64_t(codes[entry]) != int64_t(l))
                ++entry;
            if (entry == codes.size())
                continue;
            // The model's entries are equations A·x + B·y + C·z + D = 0 of any scale: all four
            // values are divided by |(A, B, C)|, so that D becomes the distance of the unit
            // normal form.
            const CcalPrjPlanes::Tplane& p = planes[entry];
            const double length = std::sqrt(p.A * p.A + p.B * p.B + p.C * p.C);
            math::Cplane3<double> plane;
            plane.set(p.A / length, p.B / length, p.C / length, p.D / length);
            if (!plane.isValid())
                continue;
            CtransCm::Tline3& out = m_output[l];
            const std::size_t start = out.size();
            out.resize(start + line.size(), math::Cpoint3<double>(s_nan, s_nan, s_nan));
            for (std::size_t m = 0; m < line.size(); ++m) {
                CtransCm::toIdeal(*camera, line[m]);
                CtransCm::intersectPlane(*camera, line[m], plane, out[start + m]);
            }
        }
    }
}

// --- calibrated projector -------------------------------------------------------------------

CtransCmProjektor_cal::CtransCmProjektor_cal(unsigned cameras)
    : CtransCmProjektor(cameras)
{
}

void CtransCmProjektor_cal::setLightModel(const Ccal_base& model)
{
    if (model.clType() == 8)
        m_light = static_cast<const CcalPrjCap&>(model);
}

double CtransCmProjektor_cal::bits(double pixels)
{
    // log2 to three decimals first, so that a count a little below a power of two (1000)
    // needs as many bits as the power itself.
    return std::ceil(std::nearbyint(1000.0 * std::log(pixels) / std::log(2.0)) * 0.001);
}

double CtransCmProjektor_cal::stripeWidth(double pixels, int32_t level)
{
    return std::pow(2.0, bits(pixels) - level);
}

void CtransCmProjektor_cal::calculate()
{
    m_output.clear();
    std::vector<Tview> views;
    if (!collect(m_entries, views, true))
        return;
    if (m_codeLevel < 0 || m_codeLevel > s_maxCodeLevel) {
        Clog(ClogDefs::LT_ERROR, 400) << "Der Code-Level " << m_codeLevel
                                      << " liegt nicht zwischen 0 und 16; es werden keine "
                                         "Punkte berechnet.";
        return;
    }

    const int64_t width = pixelCount(m_light.xpMax());
    const int64_t height = pixelCount(m_light.ypMax());
    const int64_t across = m_direction ? width : height;
    const int64_t along = m_direction ? height : width;
    const double stripe = stripeWidth(double(across), m_codeLevel);
    const int64_t stripes = int64_t(1) << m_codeLevel;

    CtransCm::TraySet rays;
    CtransCm::Tscratch scratch;
    Cvector2<double> p, e;
    for (int64_t k = 1; k < stripes; ++k) {
        const double u = double(k) * stripe + 0.5;
        for (int64_t j = 0; j < along; ++j) {
            Cvector2<double> q
                = m_direction ? Cvector2<double>(u, double(j)) : Cvector2<double>(double(j), u);
            CtransCm::toIdeal(m_light, q);
            rays.clear();
            rays.add(m_light, q);
            for (const Tview& view : views) {
                if (std::size_t(k) >= view.lines->size())
                    continue;
                const CtransCm::Tline2& line = (*view.lines)[std::size_t(k)];
                if (line.empty())
                    continue;
                CtransCm::epipolarLine(*view.camera, m_light, q, p, e);
                const unsigned found = CtransCm::findCrossings(
                    line, p, e, view.camera->dxp(), rays, *view.camera, scratch);
                if (found > 1)
                    Clog(ClogDefs::LT_INFO, 200)
                        << "Anzahl der gefundenen Punkte ueber 1 -> " << found;
            }
            if (rays.size() >= 2) {
                math::Cpoint3<double> point;
                CtransCm::intersectRays(rays, point);
                m_output.push_back(point);
            }
        }
    }
}

// --- without projector calibration ----------------------------------------------------------

CtransCmProjektor_nocal::CtransCmProjektor_nocal(unsigned cameras)
    : CtransCmProjektor(cameras)
{
}

void CtransCmProjektor_nocal::calculate()
{
    m_output.clear();
    // Everything is checked before anything is converted.
    std::vector<Tview> views;
    if (!collect(m_entries, views, false) || views.empty())
        return;
    for (const Tview& view : views) {
        if (view.lines->size() != views.front().lines->size())
            return;
    }
    for (const Tview& view : views) {
        for (CtransCm::Tline2& line : *view.lines)
            CtransCm::convertLine(*view.camera, line);
    }

    const Tview& reference = views.front();
    CtransCm::TraySet rays;
    CtransCm::Tscratch scratch;
    Cvector2<double> p, e;
    for (std::size_t l = 0; l < reference.lines->size(); ++l) {
        for (const Cvector2<double>& q : (*reference.lines)[l]) {
            rays.clear();
            rays.add(*reference.camera, q);
            for (std::size_t c = 1; c < views.size(); ++c) {
                const CtransCm::Tline2& line = (*views[c].lines)[l];
                if (line.empty())
                    continue;
                CtransCm::epipolarLine(*views[c].camera, *reference.camera, q, p, e);
                CtransCm::findCrossings(
                    line, p, e, views[c].camera->dxp(), rays, *views[c].camera, scratch);
            }
            if (rays.size() == 2) {
                math::Cpoint3<double> point;
                CtransCm::intersectRays(rays, point);
                m_output.push_back(point);
            }
        }
    }
}
