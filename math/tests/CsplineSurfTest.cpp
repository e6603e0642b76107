/*
 * Checks CsplineSurf, which keeps one CsplineBasis per parameter direction and samples a net of
 * control points on an nU × nV grid. The net's rows run along the U basis and its columns along
 * the V basis. makeNormalSurface gives points and makeRationalSurface weighted points;
 * makeDerivativeSurface also stores first and second derivatives and normals, which getCurvatures
 * turns into one value per sample. Helpers evaluate the surface from two bases alone for
 * comparison. The cases cover known surfaces, bad input that must change no state, trimming by a
 * parameter polygon, finite-difference derivatives, a rational cylinder, degenerate curvatures and
 * copies.
 */
#include "CsplineSurf.h"

#include "CthrowSpline.h"

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using math::CsplineBasis;
using math::CsplineSurf;
using P3 = math::Cpoint3<double>;
using Tnet = CsplineSurf::Tnet;
using Tweights = CsplineSurf::Tweights;

namespace {

// A rows × cols net with net[k][l] = f(k, l).
Tnet makeNet(size_t rows, size_t cols, std::function<P3(size_t, size_t)> const& f)
{
    Tnet net;
    for (size_t k = 0; k < rows; ++k) {
        CbaseVecN<P3> row;
        for (size_t l = 0; l < cols; ++l)
            row.push_back(f(k, l));
        net.push_back(row);
    }
    return net;
}

Tnet randomNet(std::mt19937& rng, size_t rows, size_t cols)
{
    // Points sit near the grid position (l, k) in x and y, jittered by less than 0.5 so rows and
    // columns stay ordered, with a random height.
    std::uniform_real_distribution<double> u(-1, 1);
    return makeNet(rows, cols, [&](size_t k, size_t l) {
        return P3(double(l) + 0.3 * u(rng), double(k) + 0.3 * u(rng), u(rng));
    });
}

// One weight w per net point, matching each row's length.
Tweights weights(Tnet const& net, double w)
{
    Tweights h;
    for (const auto& row : net)
        h.push_back(std::vector<double>(row.size(), w));
    return h;
}

void expectNear(P3 const& a, P3 const& b, double tol)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// The sample parameters over the range of a knot vector: first + i·step, the last at the end.
double sampleOf(std::vector<double> const& knots, int i, int n)
{
    // The last sample is set to knots.back() directly, so rounding in i·step cannot miss the end;
    // knots 0 to 4 with n = 9 give 0, 0.5, …, 4.
    if (n < 2)
        return knots.front();
    if (i == n - 1)
        return knots.back();
    return knots.front() + double(i) * ((knots.back() - knots.front()) / double(n - 1));
}

// The surface point at (s, t) through the two bases alone: all basis values, all net points.
P3 pointAt(CsplineBasis const& BU, CsplineBasis const& BV, Tnet const& net, double s, double t)
{
    // Value buffers are as long as each knot vector. The loop multiplies every net point by its
    // two values, so it relies on functions outside the span being 0, and it ignores the returned
    // indices.
    std::vector<double> N(BU.getKnotVec().size()), M(BV.getKnotVec().size());
    unsigned iu = 0, iv = 0;
    BU.basis(s, N, iu);
    BV.basis(t, M, iv);
    P3 p(0, 0, 0);
    for (size_t k = 0; k < net.size(); ++k)
        for (size_t l = 0; l < net[k].size(); ++l)
            p += net[k][l] * (N[k] * M[l]);
    return p;
}

template <class F> void expectSplineError(int id, F call)
{
    try {
        call();
        ADD_FAILURE() << "nothing thrown";
    } catch (const math::CthrowSpline& e) {
        EXPECT_EQ(id, e.getError());
    }
}

// A quarter cylinder of radius 2 about z: the arc (order 3, weights 1, √½, 1) over the rows,
// the axis from z = 0 to z = 3 (order 2) along them.
struct Tcylinder
{
    // Row k holds the arc points (2,0), (2,2) and (0,2) at heights 0 and 3; the middle weight √½ =
    // cos 45° makes the quadratic arc a quarter circle of radius 2.
    Tnet net = makeNet(3, 2, [](size_t k, size_t l) {
        const double xy[3][2] = { { 2, 0 }, { 2, 2 }, { 0, 2 } };
        return P3(xy[k][0], xy[k][1], 3.0 * double(l));
    });
    Tweights h = { { 1, 1 }, { std::sqrt(0.5), std::sqrt(0.5) }, { 1, 1 } };
};

} // namespace

TEST(CsplineSurf, EvaluatesKnownSurfaces)
{
    std::mt19937 rng(7);
    struct Tcase
    {
        const char* name;
        std::function<void()> check;
    };
    const Tnet square = makeNet(2, 2,
        [](size_t k, size_t l) { return P3(double(l) * 3, double(k) * 2, double(k + 2 * l)); });
    const Tcase cases[] = {
        { "2 x 2, order 2, nU = nV = 2: the corners",
            [&] {
                // Order 2 with two samples per direction hits the parameter ends, where the
                // bilinear surface passes through the four corners.
                CsplineSurf S(2, 2);
                Tnet out;
                S.makeNormalSurface(square, 2, 2, out);
                ASSERT_EQ(2u, out.size());
                for (size_t i = 0; i < 2; ++i) {
                    ASSERT_EQ(2u, out[i].size());
                    for (size_t j = 0; j < 2; ++j)
                        expectNear(square[i][j], out[i][j], 1e-12);
                }
            } },
        { "2 x 2, order 2, nU = nV = 3: the middle is the mean",
            [&] {
                CsplineSurf S(2, 2);
                Tnet out;
                // With three samples, the middle one falls at the centre of the range, where each
                // bilinear weight is ¼.
                S.makeNormalSurface(square, 3, 3, out);
                ASSERT_EQ(3u, out.size());
                const P3 mean = (square[0][0] + square[0][1] + square[1][0] + square[1][1]) * 0.25;
                expectNear(mean, out[1][1], 1e-12);
            } },
        { "4 x 4, default orders, nU = nV = 1: net[0][0]",
            [&] {
                const Tnet net = randomNet(rng, 4, 4);
                CsplineSurf S;
                Tnet out;
                // A single sample per direction sits at the first knot, so the result is the first
                // net point.
                S.makeNormalSurface(net, 1, 1, out);
                ASSERT_EQ(1u, out.size());
                ASSERT_EQ(1u, out[0].size());
                expectNear(net[0][0], out[0][0], 1e-12);
            } },
        { "rational with weights 1 equals plain",
            [&] {
                const Tnet net = randomNet(rng, 5, 6);
                // For both knot kinds, weights of 1 make the rational and derivative outputs equal
                // the plain points.
                for (auto kind : { CsplineBasis::OPEN_UNIFORM, CsplineBasis::CHORD_LENGTH }) {
                    CsplineSurf S(3, 4, kind);
                    Tnet plain, rational, derivative;
                    S.makeNormalSurface(net, 7, 9, plain);
                    S.makeRationalSurface(net, weights(net, 1.0), 7, 9, rational);
                    S.makeDerivativeSurface(net, weights(net, 1.0), 7, 9, derivative);
                    ASSERT_EQ(7u, rational.size());
                    for (size_t i = 0; i < 7; ++i)
                        for (size_t j = 0; j < 9; ++j) {
                            expectNear(plain[i][j], rational[i][j], 1e-12);
                            expectNear(plain[i][j], derivative[i][j], 1e-12);
                        }
                }
            } },
        { "replaced knots evaluate as in a basis with those knots",
            [&] {
                const Tnet net = randomNet(rng, 5, 5);
                // A 5 × 5 net needs 5 + 4 = 9 knots at order 4 and 5 + 3 = 8 at order 3; the V
                // vector starts below zero.
                const std::vector<double> ku = { 0, 0, 0, 0, 0.3, 1, 1, 1, 1 };
                const std::vector<double> kv = { -1, -1, -1, 1, 2.5, 4, 4, 4 };
                CsplineSurf S(4, 3);
                S.replaceKnotsU(ku);
                S.replaceKnotsV(kv);
                Tnet out;
                S.makeNormalSurface(net, 6, 8, out);
                // Bases of the same orders holding the same knots give reference points at the
                // same sample parameters.
                CsplineBasis BU(4, 5), BV(3, 5);
                BU.replaceKnotVec(ku);
                BV.replaceKnotVec(kv);
                EXPECT_EQ(ku, S.getBasisU()->getKnotVec());
                EXPECT_EQ(kv, S.getBasisV()->getKnotVec());
                ASSERT_EQ(6u, out.size());
                for (int i = 0; i < 6; ++i)
                    for (int j = 0; j < 8; ++j)
                        expectNear(pointAt(BU, BV, net, sampleOf(ku, i, 6), sampleOf(kv, j, 8)),
                            out[size_t(i)][size_t(j)], 1e-12);
                // Replaced knots stay for later evaluations.
                Tnet again;
                S.makeNormalSurface(net, 6, 8, again);
                EXPECT_EQ(ku, S.getBasisU()->getKnotVec());
            } },
        { "12 x 12, nU = nV = 1000: exactly the last net point",
            [&] {
                const Tnet net = randomNet(rng, 12, 12);
                CsplineSurf S;
                Tnet out;
                // The last sample is the last knot, where the surface must equal the corner net
                // point bit for bit; the other three corners are checked within rounding.
                S.makeNormalSurface(net, 1000, 1000, out);
                ASSERT_EQ(1000u, out.size());
                ASSERT_EQ(1000u, out[999].size());
                EXPECT_EQ(net[11][11], out[999][999]);
                expectNear(net[0][0], out[0][0], 1e-12);
                expectNear(net[0][11], out[0][999], 1e-12);
                expectNear(net[11][0], out[999][0], 1e-12);
            } },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.name);
        c.check();
    }
}

TEST(CsplineSurf, RejectsBadInputBeforeChangingAnything)
{
    std::mt19937 rng(3);
    // Bad inputs: unequal has a shorter fourth row, single has one row and three has three rows;
    // fourRows lacks a weight row and shortRow lacks one weight.
    const Tnet good = randomNet(rng, 5, 5);
    const Tnet uneven
        = makeNet(5, 5, [](size_t k, size_t l) { return P3(double(k), double(l), 0); });
    Tnet unequal = uneven;
    unequal[3].pop_back();
    const Tnet single = makeNet(1, 6, [](size_t, size_t l) { return P3(double(l), 0, 0); });
    const Tnet three
        = makeNet(3, 5, [](size_t k, size_t l) { return P3(double(k), double(l), 0); });
    Tweights fourRows = weights(good, 1.0);
    fourRows.pop_back();
    Tweights shortRow = weights(good, 1.0);
    shortRow[2].pop_back();
    const Tweights h = weights(good, 1.0);

    enum Top { NORMAL, RATIONAL, DERIVATIVE };
    struct Tcase
    {
        const char* name;
        int id;
        Top op;
        Tnet const* net;
        Tweights const* h;
        int nU;
        int nV;
    };
    // Each case names the operation, its inputs, the sample counts and the error id it must throw.
    const Tcase cases[] = {
        { "rows of unequal length", 31, NORMAL, &unequal, nullptr, 4, 4 },
        { "rows of unequal length, derivative", 31, DERIVATIVE, &unequal, &h, 4, 4 },
        { "a single row", 31, RATIONAL, &single, &h, 4, 4 },
        { "3 rows with kU = 4", 26, NORMAL, &three, nullptr, 4, 4 },
        { "3 rows with kU = 4 before the weights", 26, RATIONAL, &three, &fourRows, 4, 4 },
        { "4 weight rows for 5 net rows", 28, RATIONAL, &good, &fourRows, 4, 4 },
        { "4 weight rows, derivative", 28, DERIVATIVE, &good, &fourRows, -1, 4 },
        // A short weight row was read past its end by the evaluations.
        { "one short weight row", 28, DERIVATIVE, &good, &shortRow, 4, 4 },
        { "one short weight row, rational", 28, RATIONAL, &good, &shortRow, 4, 4 },
        { "nU = -1", 25, NORMAL, &good, nullptr, -1, 4 },
        { "nV = -1", 25, DERIVATIVE, &good, &h, 4, -1 },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.name);
        CsplineSurf S;
        Tnet out;
        // A successful derivative evaluation first fills out, the normals and the derivatives, so
        // the failing call can be checked for leaving them as they were.
        S.makeDerivativeSurface(good, h, 3, 4, out);
        const Tnet before = out;
        const Tnet normals = S.getNormals();
        const Tnet du = S.getvDu();
        // The raw pointer of the U basis, so a rebuilt basis would show as a different address.
        const CsplineBasis* basisU = Loki::GetImpl(S.getBasisU());
        expectSplineError(c.id, [&] {
            switch (c.op) {
            case NORMAL:
                S.makeNormalSurface(*c.net, c.nU, c.nV, out);
                break;
            case RATIONAL:
                S.makeRationalSurface(*c.net, *c.h, c.nU, c.nV, out);
                break;
            case DERIVATIVE:
                S.makeDerivativeSurface(*c.net, *c.h, c.nU, c.nV, out);
                break;
            }
        });
        // After the throw, the output, the stored normals and derivatives, and the basis object
        // must all be unchanged.
        EXPECT_EQ(before, out);
        EXPECT_EQ(normals, S.getNormals());
        EXPECT_EQ(du, S.getvDu());
        EXPECT_EQ(basisU, Loki::GetImpl(S.getBasisU()));
    }
}

TEST(CsplineSurf, RejectsOrdersBelowTwo)
{
    // The cast wraps −1 to the largest unsigned long, which is refused like 0 and 1; 2 is the
    // smallest accepted order.
    const unsigned long orders[][2]
        = { { 1, 4 }, { 4, 1 }, { 0, 2 }, { 2, static_cast<unsigned long>(-1) } };
    for (const auto& o : orders) {
        SCOPED_TRACE(std::to_string(o[0]) + " x " + std::to_string(o[1]));
        expectSplineError(33, [&] { CsplineSurf S(o[0], o[1]); });
    }
    EXPECT_NO_THROW(CsplineSurf(2, 2));
}

TEST(CsplineSurf, RejectsReplacedKnotsTooShortForTheOrder)
{
    std::mt19937 rng(5);
    const Tnet net = randomNet(rng, 5, 5);
    CsplineSurf S(4, 4);
    S.replaceKnotsV({ 0, 0, 0, 0, 1 }); // k + 1 values: enough for points, not for derivatives
    Tnet out;
    EXPECT_NO_THROW(S.makeNormalSurface(net, 3, 3, out));
    expectSplineError(25, [&] { S.makeDerivativeSurface(net, weights(net, 1.0), 3, 3, out); });
    S.replaceKnotsU({ 0, 1 });
    expectSplineError(25, [&] { S.makeNormalSurface(net, 3, 3, out); });
    // The refused call leaves in out the 3 rows of the earlier evaluation.
    EXPECT_EQ(3u, out.size());
}

TEST(CsplineSurf, TrimsPositionsByThePolygon)
{
    std::mt19937 rng(11);
    const Tnet net = randomNet(rng, 6, 6); // order 3: s and t run over [0, 4]
    const Tweights h = weights(net, 1.0);
    const int n = 9;
    // The untrimmed derivative evaluation is the reference for every sample that trimming keeps.
    CsplineSurf plain(3, 3);
    Tnet full;
    plain.makeDerivativeSurface(net, h, n, n, full);
    const Tnet fullNormals = plain.getNormals();
    const Tnet fullDu = plain.getvDu();

    {
        // Two vertices enclose no area, so every sample stays as in the untrimmed surface.
        SCOPED_TRACE("a polygon of 2 vertices is ignored");
        CsplineSurf S(3, 3);
        math::Cpolygon2<double> two;
        two.add(0, 0);
        two.add(4, 4);
        S.setTrimmingLimits(two, CsplineSurf::KEEP_INSIDE);
        Tnet out;
        S.makeNormalSurface(net, n, n, out);
        Tnet ref;
        plain.makeNormalSurface(net, n, n, ref);
        EXPECT_EQ(ref, out);
    }

    math::Cpolygon2<double> square;
    square.add(0, 0);
    square.add(1, 0);
    square.add(1, 1);
    square.add(0, 1);
    // The copy decides which samples are inside; with 9 samples over [0, 4], sample (i, j) sits at
    // (i·0.5, j·0.5).
    math::Cpolygon2<double> reference(square);
    reference.preprocess();
    for (auto side : { CsplineSurf::KEEP_INSIDE, CsplineSurf::KEEP_OUTSIDE }) {
        SCOPED_TRACE(side == CsplineSurf::KEEP_INSIDE ? "keep inside" : "keep outside");
        CsplineSurf S(3, 3);
        S.setTrimmingLimits(square, side);
        Tnet pts, rat, der;
        S.makeNormalSurface(net, n, n, pts);
        S.makeRationalSurface(net, h, n, n, rat);
        S.makeDerivativeSurface(net, h, n, n, der);
        // Each stored derivative net and the normals must follow the trimming too.
        const Tnet* derivs[] = { &S.getvDu(), &S.getvDw(), &S.getvDuw(), &S.getvDuu(), &S.getvDww(),
            &S.getNormals() };
        int cut = 0;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                const size_t a = size_t(i), b = size_t(j);
                const bool inside = reference.pointIsIn(math::Cpoint2<double>(i * 0.5, j * 0.5));
                // Inside samples are trimmed under KEEP_OUTSIDE and outside ones under
                // KEEP_INSIDE.
                const bool trimmed = inside != (side == CsplineSurf::KEEP_INSIDE);
                const P3 zero(0, 0, 0);
                if (trimmed) {
                    ++cut;
                    // Trimmed samples become zero points rather than being removed, so every net
                    // stays n × n.
                    EXPECT_EQ(zero, pts[a][b]);
                    EXPECT_EQ(zero, rat[a][b]);
                    EXPECT_EQ(zero, der[a][b]);
                    for (const Tnet* d : derivs)
                        EXPECT_EQ(zero, (*d)[a][b]);
                } else {
                    expectNear(full[a][b], pts[a][b], 1e-12);
                    expectNear(full[a][b], der[a][b], 1e-12);
                    expectNear(fullNormals[a][b], S.getNormals()[a][b], 1e-12);
                    expectNear(fullDu[a][b], S.getvDu()[a][b], 1e-12);
                }
            }
        // In either mode, the unit square must cut some but not all of the 81 samples.
        EXPECT_GT(cut, 0);
        EXPECT_LT(cut, n * n);
    }
}

// The derivatives included the terms whose value N·M is 0 only through a division that lost
// them at knots and at the ends of the range.
TEST(CsplineSurf, DerivativesMatchFiniteDifferencesAtKnotsAndEdges)
{
    std::mt19937 rng(21);
    const Tnet net = randomNet(rng, 7, 6);
    CsplineSurf S(4, 4);
    Tnet out;
    const int nU = 9, nV = 11;
    S.makeDerivativeSurface(net, weights(net, 1.0), nU, nV, out);
    const CsplineBasis BU = *S.getBasisU();
    const CsplineBasis BV = *S.getBasisV();

    // A stencil of 4 points inside the knot span that holds x (the span to the right of a
    // knot, the last span at the end), exact for cubics.
    const double h = 1e-3;
    // Finds the span [knots[j], knots[j+1]) holding x. It steps forward when all three steps fit
    // inside it, else backward, and it always steps backward at the last knot. Keeping the stencil
    // in one span keeps it on a single cubic piece.
    auto direction = [h](std::vector<double> const& knots, double x) {
        size_t j = 0;
        while (j + 1 < knots.size() && !(knots[j] <= x && x < knots[j + 1]))
            ++j;
        if (x >= knots.back())
            return -h;
        return x + 3 * h <= knots[j + 1] ? h : -h;
    };
    // One-sided four-point weights for the first and second derivative. For f = x³ at 0, 2·0 − 5 +
    // 4·8 − 27 = 0 gives f''(0) = 0 exactly.
    const double d1[4] = { -11.0 / 6, 3, -1.5, 1.0 / 3 };
    const double d2[4] = { 2, -5, 4, -1 };
    for (int i = 0; i < nU; ++i)
        for (int j = 0; j < nV; ++j) {
            SCOPED_TRACE(std::to_string(i) + ", " + std::to_string(j));
            // s runs over the U knots and t over the V knots.
            const double s = sampleOf(BU.getKnotVec(), i, nU);
            const double t = sampleOf(BV.getKnotVec(), j, nV);
            const double hs = direction(BU.getKnotVec(), s);
            const double ht = direction(BV.getKnotVec(), t);
            P3 f[4][4];
            for (int a = 0; a < 4; ++a)
                for (int b = 0; b < 4; ++b)
                    f[a][b] = pointAt(BU, BV, net, s + a * hs, t + b * ht);
            P3 Qs(0, 0, 0), Qt(0, 0, 0), Qss(0, 0, 0), Qtt(0, 0, 0), Qst(0, 0, 0);
            // Qs and Qt apply a stencil along one direction at the other's first point; Qst uses
            // the product of both first-derivative stencils.
            for (int a = 0; a < 4; ++a) {
                Qs += f[a][0] * (d1[a] / hs);
                Qt += f[0][a] * (d1[a] / ht);
                Qss += f[a][0] * (d2[a] / (hs * hs));
                Qtt += f[0][a] * (d2[a] / (ht * ht));
                for (int b = 0; b < 4; ++b)
                    Qst += f[a][b] * (d1[a] * d1[b] / (hs * ht));
            }
            const size_t a = size_t(i), b = size_t(j);
            expectNear(f[0][0], out[a][b], 1e-12);
            // The derivative along s, the U parameter, is stored as vDw and the one along t as
            // vDu; the same pairing holds for vDww, vDuu and the mixed vDuw.
            expectNear(Qs, S.getvDw()[a][b], 1e-6);
            expectNear(Qt, S.getvDu()[a][b], 1e-6);
            expectNear(Qss, S.getvDww()[a][b], 1e-6);
            expectNear(Qtt, S.getvDuu()[a][b], 1e-6);
            expectNear(Qst, S.getvDuw()[a][b], 1e-6);
            // The stored normal is the cross product of the two first derivatives, without
            // normalising.
            expectNear(cross(S.getvDw()[a][b], S.getvDu()[a][b]), S.getNormals()[a][b], 1e-12);
        }
}

TEST(CsplineSurf, RationalCylinderHasRadialNormalsAndItsCurvatures)
{
    const Tcylinder cyl;
    CsplineSurf S(3, 2);
    Tnet out;
    const int nU = 13, nV = 4;
    S.makeDerivativeSurface(cyl.net, cyl.h, nU, nV, out);
    // A second call replaces the stored rows.
    S.makeDerivativeSurface(cyl.net, cyl.h, nU, nV, out);
    // The output and every stored net have nU rows of nV points.
    const Tnet* nets[] = { &out, &S.getNormals(), &S.getvDu(), &S.getvDw(), &S.getvDuw(),
        &S.getvDuu(), &S.getvDww() };
    for (const Tnet* n : nets) {
        ASSERT_EQ(size_t(nU), n->size());
        for (const auto& row : *n)
            ASSERT_EQ(size_t(nV), row.size());
    }

    std::vector<std::vector<double>> K, H;
    S.getCurvatures(K, CsplineSurf::CURV_GAUSS, true);
    S.getCurvatures(H, CsplineSurf::CURV_MEAN, true);
    ASSERT_EQ(size_t(nU), K.size());
    // The sign of H follows the normals' orientation, so the first sample fixes it for all the
    // others.
    const double sign = H[0][0] > 0 ? 1 : -1;
    for (size_t i = 0; i < size_t(nU); ++i)
        for (size_t j = 0; j < size_t(nV); ++j) {
            SCOPED_TRACE(std::to_string(i) + ", " + std::to_string(j));
            const P3& p = out[i][j];
            // Every point lies on the cylinder of radius 2.
            EXPECT_NEAR(2.0, std::hypot(p.x, p.y), 1e-12);
            const P3& n = S.getNormals()[i][j];
            const P3 unit = n / n.length();
            const double r = std::hypot(p.x, p.y);
            const P3 radial(p.x / r, p.y / r, 0);
            // A unit normal parallel to the radial direction has |dot| = 1 and a zero cross
            // product.
            EXPECT_NEAR(1.0, std::fabs(dot(unit, radial)), 1e-9);
            expectNear(P3(0, 0, 0), cross(unit, radial), 1e-9);
            // A cylinder of radius r has K = 0 and |H| = 1/(2r) = 0.25.
            EXPECT_NEAR(0.0, K[i][j], 1e-9);
            EXPECT_NEAR(0.25, std::fabs(H[i][j]), 1e-9);
            EXPECT_EQ(sign, H[i][j] > 0 ? 1 : -1);
        }

    // The other kinds of value at a point with k = {0, ±0.5} and perpendicular tangents.
    const double k1 = sign > 0 ? 0.5 : 0, k2 = sign > 0 ? 0 : -0.5;
    // k1 = 0.5 and k2 = 0 give P = −1, and k1 = 0 and k2 = −0.5 give P = 1; the curvedness √((k1²
    // + k2²)/2) = √0.125 either way.
    const double P = (k1 + k2) / (k2 - k1);
    struct Tkind
    {
        CsplineSurf::enCurvVal kind;
        double value;
    };
    // Kind values outside the named ones, here 9 and 42, must give 0.
    const Tkind kinds[] = {
        { CsplineSurf::CURV_MAX, k1 },
        { CsplineSurf::CURV_MIN, k2 },
        { CsplineSurf::CURV_DIFF_RATIO, 2 * P * (k1 - k2) / (P * P + 1) },
        { CsplineSurf::CURV_EXP_SUM, -std::exp(1 - std::fabs(P)) * (k1 + k2) },
        { CsplineSurf::CURV_ANGLE, 90 },
        { CsplineSurf::CURV_CURVEDNESS, std::sqrt(0.125) },
        { CsplineSurf::CURV_SHAPE_INDEX, sign * 0.5 },
        { static_cast<CsplineSurf::enCurvVal>(9), 0 },
        { static_cast<CsplineSurf::enCurvVal>(42), 0 },
    };
    for (const Tkind& k : kinds) {
        SCOPED_TRACE(int(k.kind));
        std::vector<std::vector<double>> v;
        S.getCurvatures(v, k.kind, true);
        for (size_t i = 0; i < size_t(nU); ++i)
            for (size_t j = 0; j < size_t(nV); ++j)
                EXPECT_NEAR(k.value, v[i][j], 1e-9);
    }

    // Without normalize the stored normals are taken as unit normals: normalised in place,
    // they give the same values.
    for (auto& row : S.getNormals())
        for (P3& n : row)
            n /= n.length();
    std::vector<std::vector<double>> H2;
    S.getCurvatures(H2, CsplineSurf::CURV_MEAN, false);
    for (size_t i = 0; i < size_t(nU); ++i)
        for (size_t j = 0; j < size_t(nV); ++j)
            EXPECT_NEAR(H[i][j], H2[i][j], 1e-9);
}

TEST(CsplineSurf, CurvatureValuesOfFlatAndDegenerateSurfaces)
{
    const Tnet flat = makeNet(4, 5, [](size_t k, size_t l) {
        return P3(double(l) * 1.5 + 0.2 * double(k), double(k) * 0.7, 0);
    });
    CsplineSurf S(3, 3);
    Tnet out;
    std::vector<std::vector<double>> v;
    // Before any derivative evaluation, nothing is stored to read, so the result is empty.
    S.getCurvatures(v, CsplineSurf::CURV_GAUSS, true);
    EXPECT_TRUE(v.empty()) << "before any derivative evaluation";

    S.makeDerivativeSurface(flat, weights(flat, 1.0), 6, 7, out);
    for (const auto& row : S.getNormals())
        for (const P3& n : row) {
            // A net in the plane z = 0 gives normals along z alone.
            EXPECT_GT(std::fabs(n.z), 0.0);
            EXPECT_EQ(0.0, n.x);
            EXPECT_EQ(0.0, n.y);
        }
    for (bool normalize : { true, false })
        for (auto kind : { CsplineSurf::CURV_GAUSS, CsplineSurf::CURV_MEAN }) {
            SCOPED_TRACE(std::to_string(normalize) + " " + std::to_string(int(kind)));
            // A plane has zero Gauss and mean curvature, with or without normalising.
            S.getCurvatures(v, kind, normalize);
            ASSERT_EQ(6u, v.size());
            for (const auto& row : v) {
                ASSERT_EQ(7u, row.size());
                for (double x : row)
                    EXPECT_EQ(0.0, x);
            }
        }

    // Scaled down, every normal is shorter than 0.01.
    Tnet tiny = flat;
    for (auto& row : tiny)
        for (P3& p : row)
            p *= 1e-3;
    // With 3 × 3 samples, each of the kinds 0 to 9 must give the same pinned value at every
    // sample.
    S.makeDerivativeSurface(tiny, weights(tiny, 1.0), 3, 3, out);
    for (int kind = 0; kind <= 9; ++kind) {
        SCOPED_TRACE(kind);
        S.getCurvatures(v, static_cast<CsplineSurf::enCurvVal>(kind), true);
        for (const auto& row : v)
            for (double x : row)
                EXPECT_EQ(1000000.0, x);
    }

    // Plain and rational evaluations empty the normals only.
    S.makeRationalSurface(flat, weights(flat, 2.0), 3, 3, out);
    S.getCurvatures(v, CsplineSurf::CURV_GAUSS, false);
    // With the normals emptied, getCurvatures returns nothing, while vDu keeps the 3 rows of the
    // earlier derivative evaluation.
    EXPECT_TRUE(v.empty());
    EXPECT_EQ(3u, S.getvDu().size());
}

// H² − K rounded below 0 gave NaN curvatures, and P divided by zero where k1 = k2.
TEST(CsplineSurf, UmbilicGivesNoNaN)
{
    // Symmetric under a quarter turn about the centre of the net.
    const Tnet net = makeNet(4, 4, [](size_t k, size_t l) {
        // Centred coordinates in ±0.5 and ±1.5; the height is unchanged by swapping x and y or
        // changing their signs.
        const double x = double(l) - 1.5, y = double(k) - 1.5;
        return P3(x, y, 0.3 * (x * x + y * y) + 0.05 * x * x * y * y);
    });
    CsplineSurf S;
    Tnet out;
    // With 5 × 5 samples, [2][2] is the centre sample, where the test expects k1 and k2 to
    // coincide.
    S.makeDerivativeSurface(net, weights(net, 1.0), 5, 5, out);
    for (bool normalize : { true, false }) {
        std::vector<std::vector<double>> k1, k2;
        S.getCurvatures(k1, CsplineSurf::CURV_MAX, normalize);
        S.getCurvatures(k2, CsplineSurf::CURV_MIN, normalize);
        EXPECT_NEAR(k1[2][2], k2[2][2], 1e-7);
        EXPECT_GT(std::fabs(k1[2][2]), 0.1);
        for (int kind = 0; kind <= 9; ++kind) {
            SCOPED_TRACE(std::to_string(normalize) + " " + std::to_string(kind));
            std::vector<std::vector<double>> v;
            S.getCurvatures(v, static_cast<CsplineSurf::enCurvVal>(kind), normalize);
            EXPECT_FALSE(std::isnan(v[2][2]));
            // The difference ratio and the exponential sum must be 0 at equal principal
            // curvatures.
            if (kind == CsplineSurf::CURV_DIFF_RATIO || kind == CsplineSurf::CURV_EXP_SUM) {
                EXPECT_NEAR(0.0, v[2][2], 1e-7);
            }
        }
    }
}

TEST(CsplineSurf, AngleIsNaNWithoutTangents)
{
    std::mt19937 rng(2);
    const Tnet net = randomNet(rng, 5, 5);
    CsplineSurf S;
    // The square is expected to contain every sample, so KEEP_OUTSIDE trims all of them.
    math::Cpolygon2<double> all;
    all.add(-1, -1);
    all.add(5, -1);
    all.add(5, 5);
    all.add(-1, 5);
    S.setTrimmingLimits(all, CsplineSurf::KEEP_OUTSIDE);
    Tnet out;
    S.makeDerivativeSurface(net, weights(net, 1.0), 3, 3, out);
    std::vector<std::vector<double>> v;
    // With every derivative zero, there are no tangents to measure an angle between, so each value
    // is NaN; the Gauss value is 0.
    S.getCurvatures(v, CsplineSurf::CURV_ANGLE, false);
    ASSERT_EQ(3u, v.size());
    for (const auto& row : v)
        for (double x : row)
            EXPECT_TRUE(std::isnan(x));
    S.getCurvatures(v, CsplineSurf::CURV_GAUSS, false);
    EXPECT_EQ(0.0, v[1][1]);
}

TEST(CsplineSurf, CopiesShareBasesAndKeepTheirOwnNets)
{
    std::mt19937 rng(4);
    const Tnet net = randomNet(rng, 5, 5);
    CsplineSurf S;
    Tnet out;
    S.makeDerivativeSurface(net, weights(net, 1.0), 4, 4, out);
    // The copy points to the same basis objects but holds derivative nets of its own.
    CsplineSurf copy(S);
    EXPECT_EQ(Loki::GetImpl(S.getBasisU()), Loki::GetImpl(copy.getBasisU()));
    EXPECT_EQ(S.getNormals(), copy.getNormals());
    S.makeNormalSurface(net, 2, 2, out);
    // A plain evaluation empties the normals of S alone; the copy keeps its 4 rows.
    EXPECT_TRUE(S.getNormals().empty());
    EXPECT_EQ(4u, copy.getNormals().size());
    CsplineSurf assigned(2, 2);
    // Assigning over a surface of other orders copies the stored nets too.
    assigned = copy;
    EXPECT_EQ(copy.getvDuu(), assigned.getvDuu());
    // The net may be an output of the same call.
    Tnet alias = net;
    // Passing the same net as input and output must give the same points as separate ones.
    S.makeNormalSurface(alias, 5, 5, alias);
    Tnet ref;
    S.makeNormalSurface(net, 5, 5, ref);
    EXPECT_EQ(ref, alias);
}
