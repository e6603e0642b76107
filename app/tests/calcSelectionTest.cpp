/*
 * Tests calcSelection and multMatrix4x4. calcSelection projects points through row-major
 * model-view and projection matrices and a viewport into window coordinates, then marks them in a
 * bool mask when they fall inside a 2D polygon. Helpers build glOrtho- and gluPerspective-style
 * matrices in row-major form, a viewport array and a square polygon. TfrontView bundles an
 * orthographic setup whose window positions can be worked out by hand. referenceInside redoes the
 * projection and an even-odd crossing test on its own, and the random test checks 4000 points
 * against it. Other tests cover selecting versus deselecting, mask resizing for point lists and
 * scan lines, a degenerate polygon, points behind the eye and one versus eight OpenMP threads.
 */
#include "calcSelection.h"

#include "Carray.h"
#include "Cpolygon2.h"

#include <cmath>
#include <omp.h>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace {

using M4 = double[4][4];

void identity(M4& m)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[r][c] = r == c ? 1.0 : 0.0;
}

// glOrtho(l, r, b, t, n, f), row-major.
void ortho(M4& m, double l, double r, double b, double t, double n, double f)
{
    identity(m);
    // Row-major with column vectors, so the translation goes in column 3.
    m[0][0] = 2 / (r - l);
    m[0][3] = -(r + l) / (r - l);
    m[1][1] = 2 / (t - b);
    m[1][3] = -(t + b) / (t - b);
    // With n = −10 and f = 10 this is −0.1 and m[2][3] is 0. A point at z = −1 gets clip z 0.1 and
    // is in front; z = 1 gets −0.1 and is rejected.
    m[2][2] = -2 / (f - n);
    m[2][3] = -(f + n) / (f - n);
}

// gluPerspective(fovy, aspect, n, f), row-major.
void perspective(M4& m, double fovyDeg, double aspect, double n, double f)
{
    // c is the cotangent of half the vertical field of view. For 90° it is 1.
    const double c = 1.0 / std::tan(fovyDeg * M_PI / 360.0);
    for (auto& row : m)
        for (double& v : row)
            v = 0;
    m[0][0] = c / aspect;
    m[1][1] = c;
    m[2][2] = -(f + n) / (f - n);
    m[2][3] = -2 * f * n / (f - n);
    // Makes clip w equal to −eye z, so points in front of the eye (z < 0) get a positive w.
    m[3][2] = -1;
}

// Holds x, y, width and height, in the order the projection code reads vp[0..3].
core::Carray<double> viewport(double x, double y, double w, double h)
{
    core::Carray<double> v;
    v.allocate(4);
    v[0] = x;
    v[1] = y;
    v[2] = w;
    v[3] = h;
    return v;
}

// Corners run counter-clockwise starting at (lo, lo).
math::Cpolygon2<float> square(float lo, float hi)
{
    return math::Cpolygon2<float>(
        std::vector<math::Cpoint2<float>> { { lo, lo }, { hi, lo }, { hi, hi }, { lo, hi } });
}

using P3f = math::Cpoint3<float>;

// Identity model-view, orthographic projection of half size 1 (near −10, far 10), viewport
// 100 × 100: (x, y, z < 0) lands on window ((x + 1) · 50, (y + 1) · 50).
struct TfrontView
{
    M4 mv, proj;
    core::Carray<double> vp = viewport(0, 0, 100, 100);
    TviewMatrices matrices { proj, mv, vp };
    TfrontView()
    {
        identity(mv);
        ortho(proj, -1, 1, -1, 1, -10, 10);
    }
};

// An independent reference: OpenGL's projection with column vectors, then the even-odd
// crossing test (the same as the winding test for a simple polygon off its edges).
bool referenceInside(const M4& proj, const M4& mv, const core::Carray<double>& vp,
    const std::vector<math::Cpoint2<float>>& poly, double x, double y, double z)
{
    // Homogeneous coordinate w = 1, so the translation column applies.
    const double in[4] = { x, y, z, 1 };
    double eye[4], clip[4];
    for (int r = 0; r < 4; ++r)
        eye[r] = mv[r][0] * in[0] + mv[r][1] * in[1] + mv[r][2] * in[2] + mv[r][3] * in[3];
    for (int r = 0; r < 4; ++r)
        clip[r]
            = proj[r][0] * eye[0] + proj[r][1] * eye[1] + proj[r][2] * eye[2] + proj[r][3] * eye[3];
    // Keeps only points with positive clip z. The negated comparison also rejects a NaN z.
    if (!(clip[2] > 0))
        return false;
    // Maps NDC [−1, 1] to the viewport. In the front view, x = 0.5 gives (1.5) · 50 = 75.
    const double wx = (clip[0] / clip[3] + 1) * vp[2] / 2 + vp[0];
    const double wy = (clip[1] / clip[3] + 1) * vp[3] / 2 + vp[1];
    bool inside = false;
    // j trails i, so every edge is visited, including the closing edge from the last vertex to the
    // first.
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const auto& a = poly[i];
        const auto& b = poly[j];
        // The half-open straddle test counts a vertex on the scan line only once and guarantees
        // a.y ≠ b.y before the division. Each crossing to the right of the point flips the parity.
        if ((a.y > wy) != (b.y > wy) && wx < (b.x - a.x) * (wy - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

} // namespace

TEST(calcSelection, MultMatrix4x4IsTheRowMajorProduct)
{
    M4 a, b, out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            // a holds 1 to 16 row by row. b is twice the identity plus 5 at [0][3].
            a[r][c] = r * 4 + c + 1;
            b[r][c] = (r == c ? 2 : 0) + (c == 3 && r == 0 ? 5 : 0);
        }
    // The output comes first, then the left and right factors.
    multMatrix4x4(out, a, b);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            double expected = 0;
            for (int k = 0; k < 4; ++k)
                expected += a[r][k] * b[k][c];
            EXPECT_EQ(out[r][c], expected);
        }
    // Passing a as both output and left factor must still give out[0][3] = 1·5 + 4·2 = 13.
    multMatrix4x4(a, a, b); // in place
    EXPECT_EQ(a[0][3], out[0][3]);
}

TEST(calcSelection, ProjectsThroughOrthographicViewIntoTheSquare)
{
    const TfrontView view;
    const TviewMatrices& m = view.matrices;
    // (0,0,-1) lands on (50,50); (0.5,0,-1) on (75,50); (0,0,1) lies behind the eye.
    const std::vector<P3f> points { P3f(0, 0, -1), P3f(0.5f, 0, -1), P3f(0, 0, 1) };
    std::vector<bool> mask;
    // square(40, 60) spans window 40 to 60, so (50, 50) is inside and (75, 50) is not.
    calcSelection(mask, m, points, square(40, 60), true);
    EXPECT_EQ(mask, (std::vector<bool> { true, false, false }));

    // A viewport offset moves the window position with it.
    const auto moved = viewport(30, 0, 100, 100);
    const TviewMatrices m2 { view.proj, view.mv, moved };
    std::vector<bool> mask2;
    calcSelection(mask2, m2, points, square(40, 60), true);
    EXPECT_EQ(mask2, (std::vector<bool> { false, false, false }));
}

TEST(calcSelection, NeverTouchesPointsBehindTheEye)
{
    // Perspective: (0.1,0.1,1) is behind the eye; through its negative w it would project to
    // (45,45), inside the square.
    M4 mv, proj;
    identity(mv);
    perspective(proj, 90, 1, 1, 100);
    const auto vp = viewport(0, 0, 100, 100);
    const TviewMatrices m { proj, mv, vp };
    const std::vector<P3f> points { P3f(0.1f, 0.1f, 1), P3f(-0.1f, -0.1f, -2) };
    // The written value is !start. The behind-eye entry holds start and must not change. The
    // second point projects to (47.5, 47.5), inside, and already holds the value written.
    for (bool start : { false, true }) {
        SCOPED_TRACE(start);
        std::vector<bool> mask { start, !start };
        calcSelection(mask, m, points, square(40, 60), !start);
        EXPECT_EQ(mask[0], start);
        EXPECT_EQ(mask[1], !start);
    }
}

TEST(calcSelection, ValueFalseDeselectsOnlyPointsInside)
{
    const TfrontView view;
    const TviewMatrices& m = view.matrices;
    // Window positions are (50, 50) inside, (95, 95) outside, (52.5, 50) inside and (5, 50)
    // outside.
    const std::vector<P3f> points { P3f(0, 0, -1), P3f(0.9f, 0.9f, -1), P3f(0.05f, 0, -1),
        P3f(-0.9f, 0, -1) };
    std::vector<bool> mask { true, true, false, false };
    // Deselecting clears only the two inside points and leaves outside entries as they were.
    calcSelection(mask, m, points, square(40, 60), false);
    EXPECT_EQ(mask, (std::vector<bool> { false, true, false, false }));
    calcSelection(mask, m, points, square(40, 60), true);
    EXPECT_EQ(mask, (std::vector<bool> { true, true, true, false }));
}

TEST(calcSelection, SizesMasksToThePointsAndScanLines)
{
    const TfrontView view;
    const TviewMatrices& m = view.matrices;
    // Every point lands at (95, 95), outside, so only the mask length can change: a short mask
    // grows with false and a long one is cut to 5.
    const std::vector<P3f> points(5, P3f(0.9f, 0.9f, -1));
    std::vector<bool> shorter { true, true };
    calcSelection(shorter, m, points, square(40, 60), true);
    EXPECT_EQ(shorter, (std::vector<bool> { true, true, false, false, false }));
    std::vector<bool> longer(9, true);
    calcSelection(longer, m, points, square(40, 60), false);
    EXPECT_EQ(longer, std::vector<bool>(5, true));

    using P3 = math::Cpoint3<double>;
    CbaseVecN<CbaseVecN<P3>> lines(3);
    lines[0] = CbaseVecN<P3> { P3(0, 0, -1), P3(0.9, 0, -1) };
    lines[2] = CbaseVecN<P3> { P3(0.05, 0.05, -1) };
    // The outer mask grows to three lines, and each inner mask takes its line's length.
    std::vector<std::vector<bool>> masks { { false, false, true, true } }; // one line only
    calcSelection(masks, m, lines, square(40, 60), true);
    ASSERT_EQ(masks.size(), 3u);
    EXPECT_EQ(masks[0], (std::vector<bool> { true, false }));
    EXPECT_TRUE(masks[1].empty());
    EXPECT_EQ(masks[2], (std::vector<bool> { true }));
}

TEST(calcSelection, TwoVertexPolygonSelectsNothing)
{
    const TfrontView view;
    const TviewMatrices& m = view.matrices;
    const std::vector<P3f> points { P3f(0, 0, -1) };
    std::vector<bool> mask;
    // Two vertices enclose no area, so the point at (50, 50), which lies on the segment, stays
    // unselected.
    const math::Cpolygon2<float> line(std::vector<math::Cpoint2<float>> { { 0, 0 }, { 100, 100 } });
    calcSelection(mask, m, points, line, true);
    EXPECT_EQ(mask, std::vector<bool> { false });
}

TEST(calcSelection, SelectsExactlyWhatABruteForceReferenceSays)
{
    std::mt19937 rng(28);
    std::uniform_real_distribution<float> coord(-1.5f, 1.5f);
    // A rotated, moved view in perspective and a concave star as the polygon.
    M4 mv, proj;
    identity(mv);
    const double a = 0.4, b = -0.3;
    const double rz[3][3]
        = { { std::cos(a), -std::sin(a), 0 }, { std::sin(a), std::cos(a), 0 }, { 0, 0, 1 } };
    const double rx[3][3]
        = { { 1, 0, 0 }, { 0, std::cos(b), -std::sin(b) }, { 0, std::sin(b), std::cos(b) } };
    // The model-view rotation is rx · rz. The −4 translation in z then moves the cube in front of
    // the eye.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            mv[r][c] = rx[r][0] * rz[0][c] + rx[r][1] * rz[1][c] + rx[r][2] * rz[2][c];
    mv[2][3] = -4;
    perspective(proj, 40, 1.5, 0.5, 20);
    const auto vp = viewport(10, 5, 300, 200);
    const TviewMatrices m { proj, mv, vp };
    std::vector<math::Cpoint2<float>> star;
    // Ten vertices alternate between radius 90 and 30 around (160, 105), the centre of the
    // viewport, forming a concave star.
    for (int k = 0; k < 10; ++k) {
        const double r = k % 2 ? 30 : 90;
        star.emplace_back(static_cast<float>(160 + r * std::cos(k * M_PI / 5)),
            static_cast<float>(105 + r * std::sin(k * M_PI / 5)));
    }
    std::vector<P3f> points(4000);
    for (auto& p : points)
        p = P3f(coord(rng), coord(rng), coord(rng));
    // After rotation its eye z is about 4.2 · cos 0.3 − 4 ≈ 0.01, just behind the eye.
    points[7] = P3f(0, 0, 4.2f); // behind the eye
    std::vector<bool> mask;
    calcSelection(mask, m, points, math::Cpolygon2<float>(star), true);
    std::size_t selected = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(i);
        const bool expected
            = referenceInside(proj, mv, vp, star, points[i].x, points[i].y, points[i].z);
        EXPECT_EQ(mask[i], expected);
        selected += mask[i];
    }
    // Both bounds make sure the star selects some points and misses others.
    EXPECT_GT(selected, 100u); // the case is not vacuous
    EXPECT_LT(selected, points.size() - 100);
}

TEST(calcSelection, ParallelThreadsAgreeWithOneThread)
{
    const TfrontView view;
    const TviewMatrices& m = view.matrices;
    const bool dynamic = omp_get_dynamic();
    // With dynamic adjustment off, OpenMP uses the requested team sizes. The saved setting is
    // restored at the end.
    omp_set_dynamic(0);
    // 1001 leaves a partly filled last word in the packed mask.
    for (std::size_t n : { 1000u, 1001u }) {
        SCOPED_TRACE(n);
        // Every other point inside, so neighbouring bits of one word differ.
        std::vector<math::Cpoint3<double>> points(n);
        for (std::size_t i = 0; i < n; ++i)
            points[i] = math::Cpoint3<double>(i % 2 ? 0.0 : 0.9, 0, -1);
        std::vector<bool> masks[2];
        std::vector<bool> cleared[2];
        int threads[2] = { 1, 8 };
        for (int k = 0; k < 2; ++k) {
            omp_set_num_threads(threads[k]);
            masks[k].assign(n, false);
            calcSelection(masks[k], m, points, square(40, 60), true);
            cleared[k] = masks[k];
            // Deselecting must clear every entry it had set.
            calcSelection(cleared[k], m, points, square(40, 60), false);
        }
        EXPECT_EQ(masks[0], masks[1]);
        EXPECT_EQ(
            static_cast<std::size_t>(std::count(masks[1].begin(), masks[1].end(), true)), n / 2);
        EXPECT_EQ(cleared[1], std::vector<bool>(n, false));
    }
    omp_set_num_threads(omp_get_num_procs());
    omp_set_dynamic(dynamic);
}
