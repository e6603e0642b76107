/*
 * Checks the 2-D similarity estimate. From paired source and destination points, transform()
 * returns one angle and one scale, stored identically for both axes of a CtransPrm2, plus a
 * translation. A table of turns in all four quadrants, including the half turn, checks these
 * parameters and that each source lands on its destination. An error table then runs each setup
 * through both this estimator and the affine one, via their shared base Ctrans2_Basic, and records
 * which exception each throws.
 */
#include "Ctrans2_Helmert.h"

#include "CthrowMath.h"
#include "Ctrans2_Affine.h"

#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include <gtest/gtest.h>

using math::Cpoint2;
using math::CtransPrm2;
using Helmert = math::Ctrans2_Helmert<double>;
using Basic = math::Ctrans2_Basic<double>;
using P = std::vector<Cpoint2<double>>;

namespace {

const double pi = 3.141592653589793;

// Turns every point by angle, scales it, then adds t, giving exact destinations for a similarity.
P similar(P const& src, double angle, double scale, Cpoint2<double> t)
{
    P out;
    for (const auto& p : src)
        out.emplace_back(scale * (std::cos(angle) * p.x - std::sin(angle) * p.y) + t.x,
            scale * (std::sin(angle) * p.x + std::cos(angle) * p.y) + t.y);
    return out;
}

} // namespace

TEST(Ctrans2_Helmert, EstimatesSimilarities)
{
    const P square { { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 }, { 0.3, 0.7 } };
    struct Tcase
    {
        const char* name;
        P src;
        P dst;
        double angle;
        double scale;
        Cpoint2<double> t;
    };
    // The two-point cases fix the turn from a single vector: (1, 0) onto (0, 1) is +90°, onto (0,
    // −1) −90°, and onto (−1, 0) a half turn.
    const Tcase cases[] = {
        { "identity", square, square, 0, 1, { 0, 0 } },
        { "30°, 2, (5, -1)", square, similar(square, pi / 6, 2, { 5, -1 }), pi / 6, 2, { 5, -1 } },
        { "quarter turn", { { 0, 0 }, { 1, 0 } }, { { 0, 0 }, { 0, 1 } }, pi / 2, 1, { 0, 0 } },
        { "quarter turn back", { { 0, 0 }, { 1, 0 } }, { { 0, 0 }, { 0, -1 } }, -pi / 2, 1,
            { 0, 0 } },
        // A half turn came back as angle 0 with the one-argument arctangent.
        { "half turn", { { 0, 0 }, { 1, 0 } }, { { 0, 0 }, { -1, 0 } }, pi, 1, { 0, 0 } },
        { "120°", square, similar(square, 2 * pi / 3, 0.5, { -2, 3 }), 2 * pi / 3, 0.5, { -2, 3 } },
        { "-150°", square, similar(square, -5 * pi / 6, 3, { 1, 1 }), -5 * pi / 6, 3, { 1, 1 } },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh estimator per case, so no points carry over from the previous case.
        Helmert h;
        h.setAll(c.src, c.dst);
        const CtransPrm2<double> r = h.transform();
        // π and −π are the same half turn.
        EXPECT_NEAR(0, std::remainder(c.angle - r.getRot_X(), 2 * pi), 1e-12);
        EXPECT_EQ(r.getRot_X(), r.getRot_Y());
        EXPECT_NEAR(c.scale, r.getScale().x, 1e-12);
        EXPECT_EQ(r.getScale().x, r.getScale().y);
        EXPECT_NEAR(c.t.x, r.getTranslation().x, 1e-12);
        EXPECT_NEAR(c.t.y, r.getTranslation().y, 1e-12);
        for (size_t k = 0; k < c.src.size(); ++k) {
            Cpoint2<double> q;
            r.transform(c.src[k], q);
            EXPECT_NEAR(c.dst[k].x, q.x, 1e-12);
            EXPECT_NEAR(c.dst[k].y, q.y, 1e-12);
        }
        // usable again
        EXPECT_EQ(r.getRot_X(), h.transform().getRot_X());
    }
}

TEST(Ctrans2_Helmert, FloatEstimates)
{
    const std::vector<Cpoint2<float>> src { { 0, 0 }, { 1, 0 }, { 1, 1 } };
    std::vector<Cpoint2<float>> dst;
    for (const auto& p : src)
        dst.emplace_back(-2 * p.y + 1, 2 * p.x); // 90°, scale 2, (1, 0)
    math::Ctrans2_Helmert<float> h;
    h.setSource(src);
    h.setDest(dst);
    const auto r = h.transform();
    // 1.5707964 is π/2 rounded to float.
    EXPECT_NEAR(1.5707964f, r.getRot_X(), 1e-4f);
    EXPECT_NEAR(2.0f, r.getScale().x, 1e-4f);
    EXPECT_NEAR(1.0f, r.getTranslation().x, 1e-4f);
}

TEST(Ctrans2_Helmert, EstimatorErrors)
{
    // notInit, mismatch and notSolved name the estimators' own exception classes. math32 is a
    // CthrowMath with id 32, and mathAny is a CthrowMath with any id.
    enum Kind { notInit, mismatch, notSolved, math32, mathAny };
    struct Tcase
    {
        const char* name;
        std::function<void(Basic&)> set;
        Kind helmert;
        Kind affine;
    };
    const P three { { 0, 0 }, { 1, 0 }, { 0, 1 } };
    const P four { { 0, 0 }, { 1, 0 }, { 0, 1 }, { 1, 1 } };
    // A single pair with its source at the origin, or sources without spread, already fails. The
    // similarity fit reports xNotSolved there, while the affine fit throws CthrowMath.
    const Tcase cases[] = {
        { "nothing set", [](Basic&) {}, notInit, notInit },
        { "no destination", [&](Basic& b) { b.setSource(three); }, notInit, notInit },
        { "no source", [&](Basic& b) { b.setDest(three); }, notInit, notInit },
        { "counts differ", [&](Basic& b) { b.setAll(three, four); }, mismatch, mismatch },
        { "zero pairs", [](Basic& b) { b.setAll(P(), P()); }, notSolved, notSolved },
        { "one pair at the origin",
            [](Basic& b) {
                b.setAll(P { { 0, 0 } }, P { { 1, 1 } });
            },
            notSolved, math32 },
        { "all sources equal",
            [&](Basic& b) {
                b.setAll(P(4, { 3, 4 }), four);
            },
            notSolved, math32 },
        { "all sources at the origin",
            [&](Basic& b) {
                b.setAll(P(4, { 0, 0 }), four);
            },
            notSolved, mathAny },
    };
    // Maps the caught exception class to a Kind and compares it with the expected one. An
    // exception of any other type leaves the lambda and fails the test.
    auto check = [](Kind expected, Basic& est, std::function<void()> run) {
        try {
            run();
            ADD_FAILURE() << "nothing thrown";
        } catch (const Basic::xNotInitialized&) {
            EXPECT_EQ(notInit, expected);
        } catch (const Basic::xArgumentMismatch&) {
            EXPECT_EQ(mismatch, expected);
        } catch (const Basic::xNotSolved&) {
            EXPECT_EQ(notSolved, expected);
        } catch (const math::CthrowMath& e) {
            EXPECT_TRUE(expected == mathAny || (expected == math32 && e.getError() == 32))
                << e.getError();
        }
        (void)est;
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.name);
        Helmert h;
        // The same setup is applied to both estimators through the base reference.
        c.set(h);
        check(c.helmert, h, [&] { h.transform(); });
        math::Ctrans2_Affine<double> a;
        c.set(a);
        check(c.affine, a, [&] { a.transform(); });
    }

    // A later setter replaces its part; the flags stay set.
    Helmert h;
    // These equal sources would make the fit fail. Once four replaces them, mapping four onto
    // itself gives angle 0.
    h.setAll(P(4, { 3, 4 }), four);
    h.setSource(four);
    EXPECT_NEAR(0.0, h.transform().getRot_X(), 1e-12);
    // The copy carries the points and estimates on its own, here giving scale 1.
    Helmert copy(h);
    EXPECT_NEAR(1.0, copy.transform().getScale().x, 1e-12);
}
