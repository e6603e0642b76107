/*
 * Tests the iterative least-squares fit run by fitObject on sphere models, along with the rotation
 * helpers calcRotation, normalizeAngles and anglesFromAxisAngle. Synthetic clouds come from
 * spherePoints with fixed seeds, so every run sees the same points. Two model subclasses intercept
 * the engine. TrecordingSphere keeps the weighted rows and right-hand side handed to
 * setConstraints, and every step passed to applyStep. TzeroColumnSphere adds a shape parameter
 * whose Jacobian column is zero. A TlogRecorder created before each call collects the log texts,
 * and stdout is captured because fitObject prints its weights setting.
 */
#include "CfitObject.h"

#include "CfitSphere.h"
#include "testLogTexts.h"

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using kora3D::CfitObject;
using kora3D::CfitSphere;
using kora3D::fitObject;
using math::Cpoint3;

namespace {

using Tpoint = Cpoint3<double>;
using Tpoints = std::vector<Tpoint>;

constexpr double pi = 3.14159265358979323846;

// `count` points on the sphere, directions from a fixed seed, each moved radially by a normal
// deviate of `sigma`.
Tpoints spherePoints(const Tpoint& centre, double radius, int count, double sigma, unsigned seed)
{
    // A fixed seed makes the cloud reproducible: the same arguments always give the same points.
    std::mt19937 random(seed);
    std::normal_distribution<double> normal(0.0, 1.0);
    Tpoints points;
    for (int i = 0; i < count; ++i) {
        // Normalising three independent standard normal deviates gives a direction spread
        // uniformly over the sphere.
        Tpoint d(normal(random), normal(random), normal(random));
        d /= d.length();
        // Each point draws three deviates for its direction and then one for its radial offset, so
        // sigma changes only the distance from the centre, never the directions; with sigma 0
        // every point lies exactly at radius.
        points.push_back(centre + d * (radius + sigma * normal(random)));
    }
    return points;
}

// The sphere model that also records what the engine hands it: the weighted rows (through a
// constraint row of zeros) and the steps.
struct TrecordingSphere : CfitSphere<Tpoint>
{
    TrecordingSphere(const Tpoint& c, double r)
        : CfitSphere<Tpoint>(c, r)
    {
        // One constraint row makes the engine pass matrices with an extra last row (41 rows for 40
        // points); setConstraints zeroes that row, so the fit matches the plain sphere fit.
        nConstraint = 1;
    }
    void setConstraints(math::Cmatrix<double>& J, math::Cmatrix<double>& r) override
    {
        // Stored before the zeroing, so rows and rhs hold the weighted point rows exactly as the
        // engine built them.
        rows = J;
        rhs = r;
        for (unsigned k = 0; k < J.n(); ++k)
            J(J.m() - 1, k) = 0.0;
        r(r.m() - 1, 0) = 0.0;
    }
    double applyStep(const std::vector<double>& x) override
    {
        steps.push_back(x);
        // Forwards to the real sphere so the fit proceeds as it would without recording.
        return CfitSphere<Tpoint>::applyStep(x);
    }
    math::Cmatrix<double> rows, rhs;
    std::vector<std::vector<double>> steps;
};

// A sphere with a second shape parameter that no point depends on: its Jacobian column is 0.
struct TzeroColumnSphere : CfitObject<Tpoint>
{
    TzeroColumnSphere(const Tpoint& c, double r)
        : CfitObject<Tpoint>(2, 0, 3, 0, c)
        , sphere(c, r)
    {
    }
    void getFootPoint(const Tpoint& q, Tpoint& f) const override { sphere.getFootPoint(q, f); }
    void getNormal(const Tpoint& f, Tpoint& n) const override { n = f; }
    void getShapeDerivatives(const Tpoint&, std::vector<double>& d) const override
    {
        // Matches the sphere's own radius derivative (-2 for radius 2 in CfitSphereTest); d[1] = 0
        // is the zero column.
        d[0] = -sphere.radius;
        d[1] = 0.0;
    }
    void getRotation(math::Cmatrix<double>& R) override { sphere.getRotation(R); }
    double applyStep(const std::vector<double>& x) override
    {
        steps.push_back(x);
        // Drops x[1], the step of the parameter nothing depends on, and passes the radius and
        // translation steps to the inner sphere.
        return sphere.applyStep({ x[0], x[2], x[3], x[4] });
    }
    Tpoint getOrigin() const override { return sphere.origin; }
    CfitSphere<Tpoint> sphere;
    std::vector<std::vector<double>> steps;
};

// Keeps the info texts that do not start with "!!", such as the degenerate-angle notice, so the
// sequence checks see only the loop messages.
std::vector<std::string> infos(const TlogRecorder& log)
{
    std::vector<std::string> out;
    for (const std::string& text : testLog::texts(log, ClogDefs::LT_INFO))
        if (text.rfind("!!", 0) != 0)
            out.push_back(text);
    return out;
}

TEST(CfitObject, ExactSpherePointsConvergeFromAnOffsetStart)
{
    const Tpoint centre(1, 2, 3);
    const auto points = spherePoints(centre, 5.0, 200, 0.0, 1);
    // The same exact cloud is fitted with weights off and on; both must reach the true sphere to
    // 1e-9.
    for (const bool weights : { false, true }) {
        SCOPED_TRACE(weights ? "weights on" : "weights off");
        CfitSphere<Tpoint> model(Tpoint(1.5, 1.7, 3.4), 4.2);
        TlogRecorder log;
        testing::internal::CaptureStdout();
        fitObject(model, points, 50, weights);
        // Flushing before reading the capture makes sure the printed weights line is included.
        std::fflush(stdout);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(std::string("FITOBJECT: weights are ") + (weights ? "on\n" : "off\n"), out);
        EXPECT_NEAR(5.0, model.radius, 1e-9);
        EXPECT_NEAR(centre.x, model.origin.x, 1e-9);
        EXPECT_NEAR(centre.y, model.origin.y, 1e-9);
        EXPECT_NEAR(centre.z, model.origin.z, 1e-9);
        const auto messages = infos(log);
        ASSERT_FALSE(messages.empty());
        // rfind at position 0 returning 0 means the last info text starts with the iteration-count
        // prefix.
        EXPECT_EQ(0u, messages.back().rfind("fitObject: iterations: ", 0));
    }
}

TEST(CfitObject, NoisySpheresConvergeNearTheTruth)
{
    const Tpoint centre(-20, 4, 7);
    const double sigma = 0.01;
    const int n = 3000;
    const auto points = spherePoints(centre, 12.0, n, sigma, 2);
    CfitSphere<Tpoint> model(Tpoint(-19, 5, 6), 10.0);
    fitObject(model, points, 100, false);
    // A statistical bound of five standard errors: with sigma 0.01 and n 3000 it is 0.05 / 54.77 ≈
    // 9.1e-4.
    const double bound = 5 * sigma / std::sqrt(double(n));
    EXPECT_NEAR(12.0, model.radius, bound);
    EXPECT_NEAR(centre.x, model.origin.x, bound);
    EXPECT_NEAR(centre.y, model.origin.y, bound);
    EXPECT_NEAR(centre.z, model.origin.z, bound);
}

TEST(CfitObject, LoopRules)
{
    const auto exact = spherePoints(Tpoint(0, 0, 0), 3.0, 50, 0.0, 3);
    // With maxIter 0 nothing is applied. Starting on the true sphere, the first step is at most
    // 1e-6, so the loop ends early and counts 0 iterations. With maxIter 1, one step is taken
    // before the limit stops the loop.
    const struct
    {
        const char* name;
        unsigned maxIter;
        Tpoint start;
        std::vector<std::string> messages;
        bool startKept;
    } cases[] = {
        { "no iteration", 0, Tpoint(0.5, 0, 0), { "fitObject: iterations: 0" }, true },
        { "a first step of at most 1e-6", 20, Tpoint(0, 0, 0),
            { "early iteration end", "fitObject: iterations: 0" }, false },
        { "one step, then the limit", 1, Tpoint(0.5, 0, 0), { "fitObject: iterations: 1" }, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CfitSphere<Tpoint> model(c.start, 3.0);
        TlogRecorder log;
        testing::internal::CaptureStdout();
        fitObject(model, exact, c.maxIter, false);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(c.messages, infos(log));
        // Only the no-iteration case keeps its start, so exact equality can be required there.
        if (c.startKept) {
            EXPECT_EQ(c.start.x, model.origin.x);
            EXPECT_EQ(3.0, model.radius);
        }
    }
}

// Points exactly on their foot points (distance 0) have no direction: their rows must not
// carry NaN into the decomposition.
TEST(CfitObject, APointOnItsFootPointGivesNoNaN)
{
    // Six points on the unit sphere, fitted by the exact unit sphere, so every residual is 0.
    const Tpoints points = { Tpoint(1, 0, 0), Tpoint(-1, 0, 0), Tpoint(0, 1, 0), Tpoint(0, -1, 0),
        Tpoint(0, 0, 1), Tpoint(0, 0, -1) };
    CfitSphere<Tpoint> model(Tpoint(0, 0, 0), 1.0);
    testing::internal::CaptureStdout();
    EXPECT_NO_THROW(fitObject(model, points, 10, true));
    testing::internal::GetCapturedStdout();
    // Zero residuals everywhere must leave the radius exactly 1.0 and the origin still valid after
    // the fit.
    EXPECT_EQ(1.0, model.radius);
    EXPECT_TRUE(model.origin.isValid());
}

TEST(CfitObject, WeightsFollowTheResidualsUnlessAllAreTiny)
{
    std::mt19937 random(4);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    // Each point is scaled by a factor in [1 - scale/2, 1 + scale/2]: scale 0.1 gives residuals up
    // to 0.1, while 1e-7 keeps every residual below the 1e-6 threshold, so all weights stay 1.
    for (const double scale : { 0.1, 1e-7 }) {
        SCOPED_TRACE(scale);
        auto points = spherePoints(Tpoint(0, 0, 0), 2.0, 40, 0.0, 5);
        for (auto& p : points)
            p *= 1.0 + scale * u(random) / 2.0;
        // The model starts on the unperturbed sphere, so each residual is just its point's
        // perturbation.
        TrecordingSphere model(Tpoint(0, 0, 0), 2.0);
        testing::internal::CaptureStdout();
        // One iteration makes setConstraints record the rows of the first linearisation.
        fitObject(model, points, 1, true);
        testing::internal::GetCapturedStdout();
        // 40 point rows plus the single constraint row.
        ASSERT_EQ(41u, model.rhs.m());
        double largest = 0;
        for (const auto& p : points)
            largest = std::max(largest, std::fabs(p.length() - 2.0));
        bool sawLargest = false;
        for (unsigned i = 0; i < 40; ++i) {
            const double d = std::fabs(points[i].length() - 2.0);
            // Weight exp(-8 (d/dmax)²): the worst point gets exp(-8) ≈ 3.4e-4 and a point at half
            // the worst residual gets exp(-2) ≈ 0.135.
            const double weight
                = largest > 1e-6 ? std::exp(-8 * (d / largest) * (d / largest)) : 1.0;
            // The right-hand side of row i is the negative residual times its weight.
            EXPECT_NEAR(-d * weight, model.rhs(i, 0), 1e-15);
            // The radius column is -weight for a point outside the sphere and +weight for one
            // inside.
            EXPECT_NEAR(-weight, model.rows(i, 0) * (points[i].length() > 2.0 ? 1 : -1), 1e-12);
            // Exact equality works because d is computed with the same expression that produced
            // largest.
            if (d == largest) {
                sawLargest = true;
                if (largest > 1e-6) {
                    EXPECT_NEAR(-d * std::exp(-8.0), model.rhs(i, 0), 1e-15);
                }
            }
        }
        // Makes sure the check on the worst point actually ran.
        EXPECT_TRUE(sawLargest);
    }
}

TEST(CfitObject, AZeroJacobianColumnDampsTheStep)
{
    const auto points = spherePoints(Tpoint(0, 0, 0), 2.0, 60, 0.0, 6);
    // The recording sphere's zeroed constraint row leaves it equivalent to a plain sphere fit from
    // the same start.
    TrecordingSphere plain(Tpoint(0.1, 0, 0), 1.8);
    TzeroColumnSphere zero(Tpoint(0.1, 0, 0), 1.8);
    testing::internal::CaptureStdout();
    fitObject(plain, points, 1, false);
    fitObject(zero, points, 1, false);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(1u, plain.steps.size());
    ASSERT_EQ(1u, zero.steps.size());
    const auto& a = plain.steps[0];
    const auto& b = zero.steps[0];
    // The zero column gives its own parameter a zero step and damps the remaining steps to a tenth
    // of the plain model's; radius maps to a[0]→b[0] and translations to a[1..3]→b[2..4].
    EXPECT_NEAR(0.1 * a[0], b[0], 1e-12);
    EXPECT_NEAR(0.0, b[1], 1e-12);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(0.1 * a[1 + k], b[2 + k], 1e-12);
}

TEST(CfitObject, RotationOfNoAnglesIsTheIdentity)
{
    CfitSphere<Tpoint> model(Tpoint(0, 0, 0), 1.0);
    math::Cmatrix<double> R;
    model.calcRotation(0, 0, 0, R);
    // The derivative matrices are stored row-major in nine values; at zero angles they are the
    // generators of the rotations about x, y and z, and exact comparison holds because sin 0 and
    // cos 0 are exact.
    const double identity[9] = { 1, 0, 0, 0, 1, 0, 0, 0, 1 };
    const double dA[9] = { 0, 0, 0, 0, 0, -1, 0, 1, 0 };
    const double dB[9] = { 0, 0, 1, 0, 0, 0, -1, 0, 0 };
    const double dG[9] = { 0, -1, 0, 1, 0, 0, 0, 0, 0 };
    for (unsigned i = 0; i < 9; ++i) {
        EXPECT_EQ(identity[i], R(i / 3, i % 3));
        EXPECT_EQ(dA[i], model.dRtAlpha[i]);
        EXPECT_EQ(dB[i], model.dRtBeta[i]);
        EXPECT_EQ(dG[i], model.dRtGamma[i]);
    }
}

TEST(CfitObject, RotationSnapsTinySinesAndCosines)
{
    CfitSphere<Tpoint> model(Tpoint(0, 0, 0), 1.0);
    math::Cmatrix<double> R;
    // cos(π/2) in double is about 6e-17, not 0, so the exact zeros and -1 expected here require
    // calcRotation to snap tiny values.
    model.calcRotation(pi / 2, 0, 0, R);
    EXPECT_EQ(0.0, R(2, 0));
    EXPECT_EQ(-1.0, R(2, 1));
    EXPECT_EQ(0.0, R(2, 2));
}

// The derivative matrices against central differences of Rᵀ, and R against the product of the
// elementary rotations.
TEST(CfitObject, RotationDerivativesMatchDifferences)
{
    const double angles[][3] = { { 0.3, -0.7, 1.1 }, { -2.5, 0.2, -0.4 }, { 1.4, 1.2, 3.0 } };
    for (const auto& a : angles) {
        SCOPED_TRACE(::testing::Message() << a[0] << " " << a[1] << " " << a[2]);
        CfitSphere<Tpoint> model(Tpoint(0, 0, 0), 1.0);
        math::Cmatrix<double> R;
        model.calcRotation(a[0], a[1], a[2], R);
        // Copied into plain arrays so the difference loop can pick one matrix through a pointer.
        const double dA[9] = { model.dRtAlpha[0], model.dRtAlpha[1], model.dRtAlpha[2],
            model.dRtAlpha[3], model.dRtAlpha[4], model.dRtAlpha[5], model.dRtAlpha[6],
            model.dRtAlpha[7], model.dRtAlpha[8] };
        const double dB[9] = { model.dRtBeta[0], model.dRtBeta[1], model.dRtBeta[2],
            model.dRtBeta[3], model.dRtBeta[4], model.dRtBeta[5], model.dRtBeta[6],
            model.dRtBeta[7], model.dRtBeta[8] };
        const double dG[9] = { model.dRtGamma[0], model.dRtGamma[1], model.dRtGamma[2],
            model.dRtGamma[3], model.dRtGamma[4], model.dRtGamma[5], model.dRtGamma[6],
            model.dRtGamma[7], model.dRtGamma[8] };
        // Rᵀ = Rx(a)·Ry(b)·Rz(g), written out independently.
        const auto rt = [](double x, double y, double z, double out[9]) {
            const double Rx[9]
                = { 1, 0, 0, 0, std::cos(x), -std::sin(x), 0, std::sin(x), std::cos(x) };
            const double Ry[9]
                = { std::cos(y), 0, std::sin(y), 0, 1, 0, -std::sin(y), 0, std::cos(y) };
            const double Rz[9]
                = { std::cos(z), -std::sin(z), 0, std::sin(z), std::cos(z), 0, 0, 0, 1 };
            double xy[9];
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) {
                    xy[i * 3 + j] = 0;
                    for (int k = 0; k < 3; ++k)
                        xy[i * 3 + j] += Rx[i * 3 + k] * Ry[k * 3 + j];
                }
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) {
                    out[i * 3 + j] = 0;
                    for (int k = 0; k < 3; ++k)
                        out[i * 3 + j] += xy[i * 3 + k] * Rz[k * 3 + j];
                }
        };
        double base[9];
        rt(a[0], a[1], a[2], base);
        // R is the transpose of the product: base is Rᵀ row-major, so i = 1 compares R(0, 1) with
        // base[3], which is Rᵀ(1, 0).
        for (int i = 0; i < 9; ++i)
            EXPECT_NEAR(base[(i % 3) * 3 + i / 3], R(i / 3, i % 3), 1e-12);
        // A central difference has error of order h² ≈ 1e-12 and rounding near 1e-10, well inside
        // the 1e-8 tolerance.
        const double h = 1e-6;
        for (int which = 0; which < 3; ++which) {
            double plus[9], minus[9];
            double p[3] = { a[0], a[1], a[2] }, m[3] = { a[0], a[1], a[2] };
            p[which] += h;
            m[which] -= h;
            rt(p[0], p[1], p[2], plus);
            rt(m[0], m[1], m[2], minus);
            const double* d = which == 0 ? dA : (which == 1 ? dB : dG);
            for (int i = 0; i < 9; ++i)
                EXPECT_NEAR((plus[i] - minus[i]) / (2 * h), d[i], 1e-8) << which << " " << i;
        }
    }
}

TEST(CfitObject, GimbalLockIsLoggedAndEndsWithGammaZero)
{
    // Betas 0.0005 and 0.0002 away from ±π/2 must be detected, while the final case at 0.01 away
    // must not.
    for (const double beta : { pi / 2 - 0.0005, -pi / 2 + 0.0002 }) {
        SCOPED_TRACE(beta);
        CfitSphere<Tpoint> model(Tpoint(0, 0, 0), 1.0);
        model.alpha = 0.4;
        model.beta = beta;
        model.gamma = 0.3;
        math::Cmatrix<double> before, after;
        // A separate model computes the rotation from the original angles, because normalizeAngles
        // changes the model's own angles.
        CfitSphere<Tpoint> copy(Tpoint(0, 0, 0), 1.0);
        copy.calcRotation(0.4, beta, 0.3, before);
        TlogRecorder log;
        model.normalizeAngles();
        EXPECT_TRUE(testLog::logged(log, ClogDefs::LT_INFO, "!!Degenerative angle detected!!"));
        EXPECT_EQ(0.0, model.gamma);
        // Nearly the same turn: folding gamma into alpha is exact only at |beta| = π/2, so the
        // elements differ by the order of cos(beta).
        copy.calcRotation(model.alpha, model.beta, model.gamma, after);
        for (unsigned i = 0; i < 9; ++i)
            EXPECT_NEAR(before(i / 3, i % 3), after(i / 3, i % 3), 1e-3);
    }
    CfitSphere<Tpoint> model(Tpoint(0, 0, 0), 1.0);
    model.beta = pi / 2 - 0.01;
    model.gamma = 0.3;
    TlogRecorder log;
    model.normalizeAngles();
    EXPECT_FALSE(testLog::logged(log, ClogDefs::LT_INFO, "!!Degenerative angle detected!!"));
    EXPECT_NEAR(0.3, model.gamma, 1e-12);
}

// The start angles of an axis perpendicular to z turn (0, 0, 1) as the rotation does, also for
// quarter turns (horizontal axes), where beta reaches ±π/2.
TEST(CfitObject, AnglesFromAxisAngleTurnZOntoTheRotatedAxis)
{
    const struct
    {
        Tpoint axis;
        double angle;
    } cases[] = { { Tpoint(1, 0, 0), 0.3 }, { Tpoint(0, -1, 0), pi / 2 }, { Tpoint(3, 4, 0), -1.1 },
        { Tpoint(-1, 1, 0), 2.0 }, { Tpoint(0, 2, 0), -pi / 2 }, { Tpoint(1, 1, 0), pi / 2 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.axis.x << "," << c.axis.y << " " << c.angle);
        double a, b, g;
        CfitObject<Tpoint>::anglesFromAxisAngle(c.axis, c.angle, a, b, g);
        ASSERT_TRUE(std::isfinite(a) && std::isfinite(b) && std::isfinite(g));
        CfitSphere<Tpoint> model(Tpoint(0, 0, 0), 1.0);
        math::Cmatrix<double> R;
        model.calcRotation(a, b, g, R);
        // Rodrigues: z turned about the unit axis k.
        Tpoint k = c.axis / c.axis.length();
        const Tpoint z(0, 0, 1);
        const Tpoint turned = z * std::cos(c.angle) + math::cross(k, z) * std::sin(c.angle)
            + k * (math::dot(k, z) * (1 - std::cos(c.angle)));
        // The third row of R must equal z turned by the axis-angle rotation.
        EXPECT_NEAR(turned.x, R(2, 0), 2e-6);
        EXPECT_NEAR(turned.y, R(2, 1), 2e-6);
        EXPECT_NEAR(turned.z, R(2, 2), 2e-6);
    }
    double a, b, g;
    // A zero axis has no direction, and all three angles come back NaN.
    CfitObject<Tpoint>::anglesFromAxisAngle(Tpoint(0, 0, 0), 0.5, a, b, g);
    EXPECT_TRUE(std::isnan(a) && std::isnan(b) && std::isnan(g));
}

} // namespace
