/*
 * Checks the least-squares estimate of a 2-D affine map. setAll, or setSource followed by setDest,
 * supplies paired points, and transform() returns a CtransPrm2 with a per-axis scale, two rotation
 * angles and a translation. Random maps are pushed through the estimator and their four matrix
 * entries rebuilt from those parameters. A similarity is round-tripped through transform and
 * retransform, a shear's back-transform is compared with its formula, nearly collinear sources are
 * refused, and the float type is run once.
 */
#include "Ctrans2_Affine.h"

#include "CthrowMath.h"

#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

using math::Cpoint2;
using math::CtransPrm2;
using Affine = math::Ctrans2_Affine<double>;
using P = std::vector<Cpoint2<double>>;

namespace {

// A known affine map used to generate exact destinations: a..d form the linear part and tx, ty the
// shift.
struct Tmap
{
    double a, b, c, d; // X = a·x + b·y + tx, Y = c·x + d·y + ty
    double tx, ty;
    Cpoint2<double> operator()(Cpoint2<double> const& p) const
    {
        return Cpoint2<double>(a * p.x + b * p.y + tx, c * p.x + d * p.y + ty);
    }
};

// Returns n points with each coordinate uniform in [−10, 10). The caller's generator keeps runs
// repeatable.
P randomPoints(std::mt19937& rng, int n)
{
    std::uniform_real_distribution<double> u(-10, 10);
    P v;
    for (int k = 0; k < n; ++k)
        v.emplace_back(u(rng), u(rng));
    return v;
}

} // namespace

// The result is read per input axis: sx·(cos rx, sin rx) is the image of (1, 0) and
// sy·(−sin ry, cos ry) that of (0, 1), also for axes turned by more than 90°.
TEST(Ctrans2_Affine, RecoversRandomMapsPerAxis)
{
    // The fixed seed makes the 40 random maps the same on every run.
    std::mt19937 rng(115);
    std::uniform_real_distribution<double> e(-3, 3);
    int wideTurns = 0;
    for (int run = 0; run < 40; ++run) {
        SCOPED_TRACE(run);
        const Tmap m { e(rng), e(rng), e(rng), e(rng), e(rng), e(rng) };
        // Maps whose determinant is below 0.1 in size are skipped, keeping the fit away from
        // degenerate maps.
        if (std::fabs(m.a * m.d - m.b * m.c) < 0.1)
            continue;
        // Counts maps whose x-axis image points left or whose y-axis image points down, which
        // needs an angle beyond ±90°. More than 5 must occur, so that case really is exercised.
        wideTurns += m.a < 0 || m.d < 0;
        // Ten exact pairs for six unknowns, so the fit must reproduce the map to 1e-9.
        const P src = randomPoints(rng, 10);
        P dst;
        for (const auto& p : src)
            dst.push_back(m(p));
        Affine est;
        est.setAll(src, dst);
        const CtransPrm2<double> r = est.transform();
        const double sx = r.getScale().x, sy = r.getScale().y;
        const double rx = r.getRot_X(), ry = r.getRot_Y();
        EXPECT_NEAR(m.a, sx * std::cos(rx), 1e-9);
        EXPECT_NEAR(m.c, sx * std::sin(rx), 1e-9);
        EXPECT_NEAR(m.b, -sy * std::sin(ry), 1e-9);
        EXPECT_NEAR(m.d, sy * std::cos(ry), 1e-9);
        EXPECT_NEAR(m.tx, r.getTranslation().x, 1e-9);
        EXPECT_NEAR(m.ty, r.getTranslation().y, 1e-9);
    }
    EXPECT_GT(wideTurns, 5);
}

TEST(Ctrans2_Affine, SimilarityTransformsAndComesBack)
{
    const double th = 2.2, s = 1.7;
    // A turn of 2.2 rad, beyond 90°, scaled by 1.7. Both angles must come back as 2.2, and with
    // equal angles and scales retransform inverts transform.
    const Tmap m { s * std::cos(th), -s * std::sin(th), s * std::sin(th), s * std::cos(th), 4, -7 };
    std::mt19937 rng(5);
    const P src = randomPoints(rng, 10);
    P dst;
    for (const auto& p : src)
        dst.push_back(m(p));
    Affine est;
    est.setSource(src);
    est.setDest(dst);
    const CtransPrm2<double> r = est.transform();
    EXPECT_NEAR(th, r.getRot_X(), 1e-12);
    EXPECT_NEAR(th, r.getRot_Y(), 1e-12);
    P mapped, back;
    r.transform(src, mapped);
    r.retransform(mapped, back);
    for (size_t k = 0; k < src.size(); ++k) {
        EXPECT_NEAR(dst[k].x, mapped[k].x, 1e-9);
        EXPECT_NEAR(dst[k].y, mapped[k].y, 1e-9);
        EXPECT_NEAR(src[k].x, back[k].x, 1e-9);
        EXPECT_NEAR(src[k].y, back[k].y, 1e-9);
    }
}

// For rx ≠ ry the back-transform is the documented formula, not the inverse.
TEST(Ctrans2_Affine, BackTransformOfAShearIsTheFormula)
{
    // x is sheared by half of y, so (1, 0) maps to (1, 0) and (0, 1) to (0.5, 1). That gives rx =
    // 0 but ry = −atan(0.5) ≈ −0.464, so the angles differ.
    const Tmap m { 1, 0.5, 0, 1, 0, 0 };
    const P src { { 0, 0 }, { 1, 0 }, { 0, 1 }, { 2, 3 }, { -1, 4 } };
    P dst;
    for (const auto& p : src)
        dst.push_back(m(p));
    Affine est;
    est.setAll(src, dst);
    const CtransPrm2<double> r = est.transform();
    const double rx = r.getRot_X(), ry = r.getRot_Y(), sx = r.getScale().x, sy = r.getScale().y;
    EXPECT_NE(rx, ry);
    Cpoint2<double> out;
    r.retransform(Cpoint2<double>(2, 3), out);
    EXPECT_NEAR((std::cos(rx) / sx) * 2 + (std::sin(rx) / sy) * 3, out.x, 1e-12);
    EXPECT_NEAR(-(std::sin(ry) / sx) * 2 + (std::cos(ry) / sy) * 3, out.y, 1e-12);
}

// Nearly collinear sources are refused before the normal matrices are formed.
TEST(Ctrans2_Affine, RefusesCollinearSources)
{
    struct Tcase
    {
        const char* name;
        P src;
        bool refused;
    };
    // 'thin' lifts one point 1e-4 off the line and is refused, while 1e-2 passes, so the refusal
    // threshold lies between the two.
    const Tcase cases[] = {
        { "thin", { { 0, 0 }, { 1, 0 }, { 2, 0 }, { 1, 1e-4 } }, true },
        { "thick enough", { { 0, 0 }, { 1, 0 }, { 2, 0 }, { 1, 1e-2 } }, false },
        { "two distinct points", { { 0, 0 }, { 5, 5 }, { 0, 0 }, { 5, 5 } }, true },
        { "on a slanted line", { { 0, 0 }, { 1, 3 }, { 2, 6 }, { -4, -12 } }, true },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.name);
        P dst;
        for (const auto& p : c.src)
            dst.emplace_back(p.x + 1, p.y - 2);
        Affine est;
        est.setAll(c.src, dst);
        if (c.refused) {
            try {
                est.transform();
                ADD_FAILURE() << "nothing thrown";
            } catch (const math::CthrowMath& e) {
                EXPECT_EQ(math::CthrowMath::ERR_SOLVE_MATRIXSINGULAR, e.getError());
            }
        } else {
            const CtransPrm2<double> r = est.transform();
            EXPECT_NEAR(1.0, r.getTranslation().x, 1e-6);
            EXPECT_NEAR(-2.0, r.getTranslation().y, 1e-6);
        }
    }
}

TEST(Ctrans2_Affine, FloatEstimates)
{
    const std::vector<Cpoint2<float>> src { { 0, 0 }, { 1, 0 }, { 0, 1 }, { 2, 3 } };
    std::vector<Cpoint2<float>> dst;
    for (const auto& p : src)
        dst.emplace_back(-p.x + 3, -p.y); // a half turn
    math::Ctrans2_Affine<float> est;
    est.setAll(src, dst);
    const auto r = est.transform();
    // A half turn may come back as π or −π, hence the absolute value.
    EXPECT_NEAR(3.1415927f, std::fabs(r.getRot_X()), 1e-4f);
    EXPECT_NEAR(3.1415927f, std::fabs(r.getRot_Y()), 1e-4f);
    EXPECT_NEAR(3.0f, r.getTranslation().x, 1e-4f);
}
