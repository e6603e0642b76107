/*
 * Tests three projector transformations that turn the 2-D line results of cameras into 3-D points.
 * CtransCmProjektor_plane triangulates each line with the plane its index selects in a
 * CcalPrjPlanes model and joins the lines of all usable cameras by index. CtransCmProjektor_cal
 * takes each stripe boundary of a code level and each projector row, and intersects the projector
 * ray with the crossings found in the camera lines. CtransCmProjektor_nocal has no light model and
 * keeps a point only where exactly one crossing is found in the other cameras. Each is built with
 * a slot count, given a light model and a camera and result per slot, and then run by calculate;
 * setters past the slot count throw CscanThrow.
 */
#include "cal/CtransCmProjektor.h"

#include "CalgDataVector.h"
#include "cal/CcalLaser.h"
#include "scn/CscanThrow.h"
#include "testLogRecorder.h"
#include "testViews.h"

#include <gtest/gtest.h>

using namespace testViews;

namespace {

// The plane z = h in the form of the plane list, scaled by `scale`.
CcalPrjPlanes::Tplane level(double h, double scale = 1)
{
    // Example: level(2, -3) is (0, 0, -3, 6), still the plane z = 2.
    return { 0, 0, scale, -h * scale };
}

} // namespace

TEST(CtransCmProjektor_plane, TriangulatesEachLineWithThePlaneOfItsCode)
{
    const CcalCameraCap cam = camera(P3(0, 0, 100), P3(0, 0, 0));
    CcalPrjPlanes model;
    model.reset(true);
    for (int code : { 0, 1, 2, 4 })
        model.append(code, level(code, code == 2 ? -3 : 1));
    // One plane written as an equation of another scale: (0, 0, 2, -4) is z = 2.
    model.append(5, { 0, 0, 2, -4 });
    // Entries that give no plane.
    model.append(6, { 0, 0, 0, 1 });
    model.append(7, { 0, std::nan(""), 1, 0 });

    Tlines2 pixels;
    for (int l = 0; l < 8; ++l)
        pixels.push_back(CbaseVecN<V2> { V2(100, 200), V2(400 + l, 300), V2(900, 700) });
    alg::CalgDataContainer data = result(pixels);

    // One camera slot; the light model is handed in before the camera and the result.
    CtransCmProjektor_plane trans(1);
    trans.setLightModel(model);
    trans.setCamera(0, const_cast<CcalCameraCap*>(&cam));
    trans.setResult(0, data);
    trans.calculate();

    const struct
    {
        std::size_t line;
        bool filled;
        double z;
    } cases[] = { { 0, true, 0 }, { 1, true, 1 }, { 2, true, 2 }, { 3, false, 0 }, { 4, true, 4 },
        { 5, true, 2 }, { 6, false, 0 }, { 7, false, 0 } };
    ASSERT_EQ(trans.output().size(), 8u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const CbaseVecN<V2>& line = linesOf(data)[c.line];
        if (!c.filled) {
            EXPECT_TRUE(trans.output()[c.line].empty());
            // Lines that are not triangulated keep their pixels.
            EXPECT_EQ(line[0][0], 100);
            continue;
        }
        ASSERT_EQ(trans.output()[c.line].size(), 3u);
        for (std::size_t m = 0; m < 3; ++m) {
            const P3& p = trans.output()[c.line][m];
            EXPECT_NEAR(p.z, c.z, 1e-9);
            // Each point must reproject onto the ideal coordinates now stored in the shared line.
            const V2 q = ideal(cam, p);
            EXPECT_NEAR(q[0], line[m][0], 1e-9) << m;
            EXPECT_NEAR(q[1], line[m][1], 1e-9) << m;
        }
        // The shared item holds the ideal image coordinates.
        EXPECT_NE(line[0][0], 100);
    }
}

TEST(CtransCmProjektor_plane, JoinsTheLinesOfSeveralCameras)
{
    const CcalCameraCap a = camera(P3(-20, 0, 100), P3(0, 0, 0));
    const CcalCameraCap b = camera(P3(20, 10, 90), P3(0, 0, 0), 0.3);
    CcalPrjPlanes model;
    model.reset(true);
    for (int code = 0; code < 3; ++code)
        model.append(code, level(code));
    // The calibrated flag must survive setLightModel, as the check below shows.
    model.setCalibrated();

    // Points of line l lie on z = l.
    auto on = [](int l, double x, double y) { return P3(x, y, l); };
    const std::vector<std::vector<P3>> seenByA { { on(0, 1, 2), on(0, -3, 4) }, { on(1, 5, 5) } };
    const std::vector<std::vector<P3>> seenByB { { on(0, 7, -1), on(0, 0, 0), on(0, 2, 2) }, {},
        { on(2, -4, 1) } };
    auto resultOf = [](const CcalCameraCap& cam, const std::vector<std::vector<P3>>& lines) {
        Tlines2 out;
        for (const auto& line : lines) {
            out.emplace_back();
            for (const P3& p : line)
                out.back().push_back(pixel(cam, p));
        }
        return result(out);
    };

    const CcalCamera placeholder;
    // Four slots: 0 and 3 are usable, 1 has a result but no camera, and 2 has a placeholder model.
    CtransCmProjektor_plane trans(4);
    trans.setLightModel(model);
    EXPECT_TRUE(trans.lightModel().isCalibrated());
    EXPECT_EQ(trans.lightModel().count(), 3u);
    trans.setCamera(0, const_cast<CcalCameraCap*>(&a));
    trans.setResult(0, resultOf(a, seenByA));
    // A camera without model and one with a placeholder are skipped.
    trans.setResult(1, resultOf(a, seenByA));
    trans.setCamera(2, const_cast<CcalCamera*>(&placeholder));
    trans.setResult(2, resultOf(a, seenByA));
    trans.setCamera(3, const_cast<CcalCameraCap*>(&b));
    trans.setResult(3, resultOf(b, seenByB));
    trans.calculate();

    // The output has as many lines as the longest used result, here B's three, and each line lists
    // A's points before B's.
    ASSERT_EQ(trans.output().size(), 3u);
    for (std::size_t l = 0; l < 3; ++l) {
        SCOPED_TRACE(l);
        std::vector<P3> expected;
        if (l < seenByA.size())
            expected = seenByA[l];
        expected.insert(expected.end(), seenByB[l].begin(), seenByB[l].end());
        ASSERT_EQ(trans.output()[l].size(), expected.size());
        for (std::size_t m = 0; m < expected.size(); ++m)
            EXPECT_LT(distance(trans.output()[l][m], expected[m]), 1e-9) << m;
    }

    // calculate starts anew.
    trans.setCamera(3, nullptr);
    trans.calculate();
    // Without B only A's two lines remain.
    EXPECT_EQ(trans.output().size(), 2u);

    // Slot 4 is past the four slots, so both setters throw.
    EXPECT_THROW(trans.setCamera(4, nullptr), scan::CscanThrow);
    EXPECT_THROW(trans.setResult(4, alg::CalgDataContainer()), scan::CscanThrow);
}

TEST(CtransCmProjektor_plane, LeavesAPointParallelToItsPlaneAtNaN)
{
    const CcalCameraCap cam = camera(P3(0, 0, 100), P3(0, 0, 0));
    CcalPrjPlanes model;
    model.reset(true);
    model.append(0, { 2, 0, 0, 0 });
    CtransCmProjektor_plane trans(1);
    trans.setLightModel(model);
    trans.setCamera(0, const_cast<CcalCameraCap*>(&cam));
    trans.setResult(0, result(Tlines2 { { V2(499.5, 10), V2(700, 10) } }));
    trans.calculate();
    ASSERT_EQ(trans.output().size(), 1u);
    ASSERT_EQ(trans.output()[0].size(), 2u);
    // The plane 2x = 0 holds the ray of the centre-column pixel, which stays NaN; the other pixel
    // meets it at x = 0.
    EXPECT_TRUE(std::isnan(trans.output()[0][0].x));
    EXPECT_NEAR(trans.output()[0][1].x, 0, 1e-9);
}

TEST(CtransCmProjektor_cal, DerivesStripeWidthFromTheProjectorSize)
{
    const struct
    {
        double pixels;
        int32_t level;
        double bits, width;
    } cases[]
        = { { 1024, 9, 10, 2 }, { 1000, 9, 10, 2 }, { 1024, 10, 10, 1 }, { 1024, 11, 10, 0.5 },
              { 1025, 9, 11, 4 }, { 768, 9, 10, 2 }, { 64, 5, 6, 2 }, { 1, 0, 0, 1 } };
    // The cases fit bits = ceil(log2 pixels) and width = 2^(bits - level): 1025 pixels need 11
    // bits, so level 9 gives width 4, while 1000 and 1024 both need 10 and give 2.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pixels << ", level " << c.level);
        EXPECT_EQ(CtransCmProjektor_cal::bits(c.pixels), c.bits);
        EXPECT_EQ(CtransCmProjektor_cal::stripeWidth(c.pixels, c.level), c.width);
    }
}

TEST(CtransCmProjektor_cal, UsesTheBoundariesOfItsCodeLevel)
{
    const struct
    {
        double columns;
        int32_t level;
        double width;
        bool columnsAcross;
    } cases[] = { { 1024, 9, 2, true }, { 1000, 9, 2, true }, { 1024, 10, 1, true },
        { 1024, 11, 0.5, true }, { 1024, 9, 2, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(
            testing::Message() << c.columns << ", level " << c.level << ", " << c.columnsAcross);
        // One row (or column) of projector pixels across the stripes.
        TfringeScene scene(c.columnsAcross ? c.columns : 1, c.columnsAcross ? 1 : c.columns,
            c.columnsAcross ? P3(-30, 0, 100) : P3(0, -30, 100));
        const CcalCameraCap cam
            = camera(c.columnsAcross ? P3(30, 5, 100) : P3(5, 30, 100), P3(0, 0, 0));
        // With one projector row or column, each of the stripes - 1 boundaries gives exactly one
        // point.
        const int stripes = 1 << c.level;
        CtransCmProjektor_cal trans(1);
        EXPECT_EQ(trans.codeLevel(), 9);
        EXPECT_TRUE(trans.direction());
        trans.setLightModel(scene.prj);
        trans.setCamera(0, const_cast<CcalCameraCap*>(&cam));
        trans.setResult(0, result(scene.lines(cam, c.width, stripes, c.columnsAcross)));
        // Code level and direction are set after the camera and the result; calculate uses the
        // values current at its call.
        trans.setCodeLevel(c.level);
        trans.setDirection(c.columnsAcross);
        trans.calculate();
        ASSERT_EQ(trans.output().size(), std::size_t(stripes - 1));
        for (int k = 1; k < stripes; ++k) {
            const P3& p = trans.output()[k - 1];
            const V2 at = scene.projectorPixel(p);
            const double u = c.columnsAcross ? at[0] : at[1];
            const double v = c.columnsAcross ? at[1] : at[0];
            // Boundary k lies at k·width + 0.5 across the stripes and at 0 along them: at level 9
            // with width 2, boundary 3 is at 6.5.
            ASSERT_NEAR(u, k * c.width + 0.5, 1e-6) << k;
            ASSERT_NEAR(v, 0, 1e-6) << k;
        }
    }
}

TEST(CtransCmProjektor_cal, ReproducesPointsOnTheTarget)
{
    // A 64 x 8 projector at level 5 gives 32 stripes of width 2, so 31 boundaries times 8 rows
    // make 248 points, ordered boundary by boundary.
    TfringeScene scene(64, 8);
    const CcalCameraCap a = camera(P3(30, 5, 100), P3(0, 0, 0));
    const CcalCameraCap b = camera(P3(25, -30, 110), P3(0, 0, 0), 0.2);
    for (int cameras = 1; cameras <= 2; ++cameras) {
        SCOPED_TRACE(cameras);
        CtransCmProjektor_cal trans(cameras);
        CcalLaser other;
        trans.setLightModel(other);
        // A light model of another kind is not taken over: xpMax stays 0 until the projector model
        // is set.
        EXPECT_EQ(trans.lightModel().xpMax(), 0);
        trans.setLightModel(scene.prj);
        EXPECT_EQ(trans.lightModel().xpMax(), 64);
        trans.setCodeLevel(5);
        trans.setCamera(0, const_cast<CcalCameraCap*>(&a));
        trans.setResult(0, result(scene.lines(a, 2, 32)));
        if (cameras == 2) {
            trans.setCamera(1, const_cast<CcalCameraCap*>(&b));
            trans.setResult(1, result(scene.lines(b, 2, 32)));
        }
        trans.calculate();
        ASSERT_EQ(trans.output().size(), 31u * 8u);
        for (int k = 1; k < 32; ++k) {
            for (int j = 0; j < 8; ++j) {
                // Boundary k and row j sit at index (k - 1)·8 + j, and on the target at projector
                // column 2k + 0.5.
                const P3& p = trans.output()[(k - 1) * 8 + j];
                ASSERT_LT(distance(p, scene.onTarget(2 * k + 0.5, j)), 1e-8) << k << ", " << j;
            }
        }
    }
}

TEST(CtransCmProjektor_cal, IntersectsEveryCrossingOfABoundary)
{
    TlogLevel logLevel(0);
    TfringeScene scene(64, 8);
    const CcalCameraCap cam = camera(P3(30, 5, 100), P3(0, 0, 0));
    Tlines2 lines = scene.lines(cam, 2, 32);
    // Boundary 5 is seen twice, the second time 0.4 pixels to the right.
    const CbaseVecN<V2> once = lines[5];
    for (V2 q : once)
        lines[5].push_back(V2(q[0] + 0.4, q[1]));
    alg::CalgDataContainer data = result(lines);

    CtransCmProjektor_cal trans(1);
    trans.setLightModel(scene.prj);
    trans.setCodeLevel(5);
    trans.setCamera(0, const_cast<CcalCameraCap*>(&cam));
    trans.setResult(0, data);
    TlogRecorder log;
    trans.calculate();

    std::vector<TlogRecorder::Tentry> infos;
    for (const auto& e : log.entries) {
        if (e.code == ClogDefs::LN_MESSAGE)
            infos.push_back(e);
    }
    ASSERT_EQ(infos.size(), 8u);
    for (const auto& e : infos) {
        EXPECT_EQ(e.type, ClogDefs::LT_INFO);
        EXPECT_EQ(e.level, 200);
        EXPECT_EQ(e.text, "Anzahl der gefundenen Punkte ueber 1 -> 2");
    }

    ASSERT_EQ(trans.output().size(), 31u * 8u);
    for (int j = 0; j < 8; ++j) {
        SCOPED_TRACE(j);
        // The three rays: the projector's and both crossings of the converted line.
        V2 q(5 * 2 + 0.5, j);
        CtransCm::toIdeal(scene.prj, q);
        CtransCm::TraySet rays;
        rays.add(scene.prj, q);
        V2 p, e;
        CtransCm::epipolarLine(cam, scene.prj, q, p, e);
        ASSERT_EQ(CtransCm::findCrossings(linesOf(data)[5], p, e, cam.dxp(), rays, cam), 2u);
        P3 expected;
        CtransCm::intersectRays(rays, expected);
        // Boundary 5 is index 4 in boundary-major order.
        const P3& got = trans.output()[4 * 8 + j];
        EXPECT_LT(distance(got, expected), 1e-12);
        // Three rays pull the point off the target.
        EXPECT_GT(distance(got, scene.onTarget(10.5, j)), 1e-3);
    }
}

TEST(CtransCmProjektor_cal, StopsAtTheFirstUnusableCamera)
{
    TfringeScene scene(64, 8);
    const CcalCameraCap a = camera(P3(30, 5, 100), P3(0, 0, 0));
    const P3 seen = scene.onTarget(2.5, 3.3);
    Tlines2 lines = scene.lines(a, 2, 32);
    // An extra pixel on boundary 1 shows whether camera 0's result was converted.
    lines[1].push_back(pixel(a, seen));
    alg::CalgDataContainer first = result(lines);
    const CcalCamera placeholder;
    const struct
    {
        const char* name;
        alg::CalgDataContainer second;
        CcalCamera* model;
    } cases[] = {
        { "second result of another kind",
            alg::CalgDataContainer(new alg::CalgDataVector<Cvector2<double>>),
            const_cast<CcalCameraCap*>(&a) },
        { "second camera without model", result(lines), nullptr },
        { "second camera a placeholder", result(lines), const_cast<CcalCamera*>(&placeholder) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh container for each case, since calculate converts it in place.
        first = result(lines);
        CtransCmProjektor_cal trans(2);
        trans.setLightModel(scene.prj);
        trans.setCodeLevel(5);
        trans.setCamera(0, const_cast<CcalCameraCap*>(&a));
        trans.setResult(0, first);
        trans.setCamera(1, c.model);
        trans.setResult(1, c.second);
        trans.calculate();
        // Any unusable second camera leaves no output at all, even though camera 0 was fine.
        EXPECT_TRUE(trans.output().empty());
        // The first camera's result has been converted.
        const V2 q = ideal(a, seen);
        EXPECT_NEAR(linesOf(first)[1].back()[0], q[0], 1e-9);
        EXPECT_NEAR(linesOf(first)[1].back()[1], q[1], 1e-9);
    }
}

TEST(CtransCmProjektor_cal, RefusesCodeLevelsOutsideZeroToSixteen)
{
    TlogLevel logLevel(0);
    TfringeScene scene(64, 8);
    const CcalCameraCap cam = camera(P3(30, 5, 100), P3(0, 0, 0));
    const struct
    {
        int32_t level;
        bool refused;
    } cases[] = { { 17, true }, { -1, true }, { 31, true }, { 0, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        CtransCmProjektor_cal trans(1);
        trans.setLightModel(scene.prj);
        trans.setCodeLevel(c.level);
        trans.setCamera(0, const_cast<CcalCameraCap*>(&cam));
        trans.setResult(0, result(scene.lines(cam, 2, 32)));
        TlogRecorder log;
        trans.calculate();
        EXPECT_TRUE(trans.output().empty());
        std::vector<TlogRecorder::Tentry> errors;
        for (const auto& e : log.entries) {
            if (e.code == ClogDefs::LN_MESSAGE)
                errors.push_back(e);
        }
        if (!c.refused) {
            EXPECT_TRUE(errors.empty());
            continue;
        }
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].type, ClogDefs::LT_ERROR);
        EXPECT_EQ(errors[0].level, 400);
        EXPECT_EQ(errors[0].text,
            "Der Code-Level " + std::to_string(c.level)
                + " liegt nicht zwischen 0 und 16; es werden keine Punkte berechnet.");
    }
}


TEST(CtransCmProjektor_nocal, IntersectsWhereExactlyOneOtherCrossingIsFound)
{
    const TthreeViews v;
    std::vector<P3> points;
    for (int l = 0; l < 6; ++l)
        points.push_back(P3(3 * l - 7, 2 - l, 0.5 * l));
    // crossings[l] = { crossings in camera 1, in camera 2 }
    const int crossings[6][2] = { { 1, 0 }, { 1, 1 }, { 0, 2 }, { 0, 0 }, { 0, 1 }, { 2, 0 } };
    Tlines2 lines[3];
    for (int l = 0; l < 6; ++l) {
        lines[0].push_back(CbaseVecN<V2> { pixel(v.views[0], points[l]) });
        for (int c = 1; c < 3; ++c) {
            const int n = crossings[l][c - 1];
            // Cameras 1 and 2 get either an empty line or a contour with the crossing count from
            // the table.
            lines[c].push_back(n == 0 ? CbaseVecN<V2>() : v.contour(c, points[l], n == 2));
        }
    }
    // No light model is set: points come from the camera views alone.
    CtransCmProjektor_nocal trans(3);
    for (unsigned c = 0; c < 3; ++c) {
        trans.setCamera(c, const_cast<CcalCameraCap*>(&v.views[c]));
        trans.setResult(c, result(lines[c]));
    }
    trans.calculate();
    ASSERT_EQ(trans.output().size(), 2u);
    EXPECT_LT(distance(trans.output()[0], points[0]), 1e-8);
    EXPECT_LT(distance(trans.output()[1], points[4]), 1e-8);
}

TEST(CtransCmProjektor_nocal, ConvertsNothingUnlessAllResultsMatch)
{
    const TthreeViews v;
    const P3 p(1, 2, 3);
    const Tlines2 two { { pixel(v.views[0], p) }, {} };
    const Tlines2 three { v.contour(1, p, false), {}, {} };
    const CcalCamera placeholder;
    const struct
    {
        const char* name;
        Tlines2 second;
        CcalCamera* model;
        bool usable;
    } cases[] = {
        { "matching", Tlines2 { v.contour(1, p, false), {} },
            const_cast<CcalCameraCap*>(&v.views[1]), true },
        { "line counts differ", three, const_cast<CcalCameraCap*>(&v.views[1]), false },
        { "no model", Tlines2 { v.contour(1, p, false), {} }, nullptr, false },
        { "placeholder", Tlines2 { v.contour(1, p, false), {} },
            const_cast<CcalCamera*>(&placeholder), false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // New containers for each case, as a usable case converts them in place.
        alg::CalgDataContainer first = result(two), second = result(c.second);
        CtransCmProjektor_nocal trans(2);
        trans.setCamera(0, const_cast<CcalCameraCap*>(&v.views[0]));
        trans.setResult(0, first);
        trans.setCamera(1, c.model);
        trans.setResult(1, second);
        trans.calculate();
        EXPECT_EQ(trans.output().size(), c.usable ? 1u : 0u);
        // Conversion is all or nothing: the first pixel is unchanged exactly when the set-up is
        // unusable.
        EXPECT_EQ(linesOf(first)[0][0][0] == two[0][0][0], !c.usable);
        EXPECT_EQ(linesOf(second)[0][0][0] == c.second[0][0][0], !c.usable);
        if (c.usable) {
            EXPECT_LT(distance(trans.output()[0], p), 1e-8);
        }
    }

    // A result of another kind.
    CtransCmProjektor_nocal trans(2);
    alg::CalgDataContainer first = result(two);
    trans.setCamera(0, const_cast<CcalCameraCap*>(&v.views[0]));
    trans.setResult(0, first);
    trans.setCamera(1, const_cast<CcalCameraCap*>(&v.views[1]));
    // An int-vector result in the second slot also blocks the conversion of the first.
    trans.setResult(1, alg::CalgDataContainer(new alg::CalgDataVecVectors<Cvector2<int>>));
    trans.calculate();
    EXPECT_TRUE(trans.output().empty());
    EXPECT_EQ(linesOf(first)[0][0][0], two[0][0][0]);
    // Slot 2 is past the two slots, so the setter throws.
    EXPECT_THROW(trans.setCamera(2, nullptr), scan::CscanThrow);
}
