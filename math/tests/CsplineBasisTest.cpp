/*
 * Checks CsplineBasis. The constructor builds an open uniform, chord-length or periodic knot
 * vector from an order and either a control polygon or a point count. basis and dbasis fill one
 * value per function at a parameter and report the first index of the nonzero ones, and rbasis
 * turns those values into rational ones with weights. The values are compared with a direct
 * recursion; bad orders, counts, buffers and zero weights must throw CthrowSpline ids.
 */
#include "CsplineBasis.h"

#include "CthrowSpline.h"

#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

using math::CsplineBasis;
using Tpoints = CbaseVecN<math::Cpoint3<double>>;

namespace {

// Control points along x, so each chord length is the difference of two values.
Tpoints onXAxis(std::vector<double> xs)
{
    Tpoints p;
    for (double x : xs)
        p.push_back(math::Cpoint3<double>(x, 0, 0));
    return p;
}

// The textbook recursion N_{j,1} = [x_j <= t < x_{j+1}],
// N_{j,i} = (t − x_j)/(x_{j+i−1} − x_j)·N_{j,i−1} + (x_{j+i} − t)/(x_{j+i} − x_{j+1})·N_{j+1,i−1},
// with 0/0 = 0; at the last knot the last function is 1.
double reference(std::vector<double> const& x, size_t npts, int k, size_t j, int i, double t)
{
    // The end case runs before the order-1 case because no half-open interval [x_j, x_{j+1})
    // contains the last knot, so every function would be 0 there. A term is skipped when its
    // denominator is zero, which gives 0/0 = 0.
    if (t == x.back() && i == k)
        return j == npts - 1 ? 1.0 : 0.0;
    if (i == 1)
        return x[j] <= t && t < x[j + 1] ? 1.0 : 0.0;
    double v = 0;
    if (x[j + i - 1] != x[j])
        v += (t - x[j]) / (x[j + i - 1] - x[j]) * reference(x, npts, k, j, i - 1, t);
    if (x[j + i] != x[j + 1])
        v += (x[j + i] - t) / (x[j + i] - x[j + 1]) * reference(x, npts, k, j + 1, i - 1, t);
    return v;
}

} // namespace

TEST(CsplineBasis, MakesTheKnotVectors)
{
    struct Tcase
    {
        const char* name;
        int order;
        CsplineBasis::enKnots kind;
        Tpoints ctrl;
        std::vector<double> knots;
    };
    // Each vector has npts + order entries. Each non-periodic one repeats its first and last
    // values order times and ends at npts − order + 1: 4 − 3 + 1 = 2 for the open case, 5 − 3 + 1
    // = 3 for the order-3 chord cases. The periodic vector counts 0 to 6 whatever the points are.
    const Tcase cases[] = {
        { "open uniform", 3, CsplineBasis::OPEN_UNIFORM, onXAxis({ 0, 1, 2, 3 }),
            { 0, 0, 0, 1, 2, 2, 2 } },
        { "chord length", 3, CsplineBasis::CHORD_LENGTH, onXAxis({ 0, 1, 3, 6, 10 }),
            { 0, 0, 0, 0.5, 1.5, 3, 3, 3 } },
        { "equal chords, order 3", 3, CsplineBasis::CHORD_LENGTH, onXAxis({ 0, 2, 4, 6, 8 }),
            { 0, 0, 0, 1, 2, 3, 3, 3 } },
        // Equal chords give the open uniform vector only for order 3.
        { "equal chords, order 4", 4, CsplineBasis::CHORD_LENGTH, onXAxis({ 0, 2, 4, 6, 8 }),
            { 0, 0, 0, 0, 0.75, 2, 2, 2, 2 } },
        { "periodic", 3, CsplineBasis::PERIODIC_UNIFORM, onXAxis({ 5, 1, 7, 2 }),
            { 0, 1, 2, 3, 4, 5, 6 } },
        // A polygon without length divided by zero.
        { "zero length", 3, CsplineBasis::CHORD_LENGTH, onXAxis({ 4, 4, 4, 4 }),
            { 0, 0, 0, 1, 2, 2, 2 } },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.knots, CsplineBasis(c.order, c.kind, c.ctrl).getKnotVec());
    }
    // The count-only constructor gives the open uniform vector: 6 + 4 entries, ending at 6 − 4 + 1
    // = 3.
    EXPECT_EQ(
        (std::vector<double> { 0, 0, 0, 0, 1, 2, 3, 3, 3, 3 }), CsplineBasis(4, 6).getKnotVec());
    // 2⁻⁵², the epsilon of double.
    EXPECT_EQ(0x1p-52, CsplineBasis::EPS());

    CsplineBasis b(3, 4);
    // replaceKnotVec stores the vector as given, even one shorter than order plus count.
    b.replaceKnotVec({ 1, 2 });
    EXPECT_EQ((std::vector<double> { 1, 2 }), b.getKnotVec());
    const CsplineBasis copy(CsplineBasis(3, 4));
    EXPECT_EQ(3, copy.order());
}

TEST(CsplineBasis, RefusesBadOrdersAndCounts)
{
    auto expectId = [](int id, auto make) {
        try {
            make();
            ADD_FAILURE() << "nothing thrown";
        } catch (const math::CthrowSpline& e) {
            EXPECT_EQ(id, e.getError());
        }
    };
    // Order 0, order 1 with chord lengths, and a negative point count.
    expectId(math::CthrowSpline::ERR_INVALID_ORDER, [] { CsplineBasis(0, 4); });
    expectId(math::CthrowSpline::ERR_INVALID_ORDER, [] {
        CsplineBasis(1, CsplineBasis::CHORD_LENGTH, onXAxis({ 0, 1, 2 }));
    });
    expectId(math::CthrowSpline::ERR_INVALID_ARGUMENT, [] { CsplineBasis(3, -2); });
    // Value vectors longer than the knots would be read past them.
    expectId(math::CthrowSpline::ERR_INVALID_ARGUMENT, [] {
        // 20 values, but the basis has only 3 + 4 = 7 knots.
        std::vector<double> N(20);
        unsigned index = 0;
        CsplineBasis(3, 4).basis(0.5, N, index);
    });
}

// The in-place evaluation against the textbook recursion, for every kind of knot vector.
TEST(CsplineBasis, BasisMatchesTheRecursionAndSumsToOne)
{
    std::mt19937 rng(116);
    std::uniform_real_distribution<double> u(0, 1);
    struct Tcase
    {
        const char* name;
        int order;
        CsplineBasis::enKnots kind;
        Tpoints ctrl;
    };
    const Tcase cases[] = {
        { "open, order 4", 4, CsplineBasis::OPEN_UNIFORM, onXAxis({ 0, 1, 2, 3, 4, 5, 6 }) },
        { "chord, order 3", 3, CsplineBasis::CHORD_LENGTH, onXAxis({ 0, 1, 3, 6, 10, 11 }) },
        { "chord, order 5", 5, CsplineBasis::CHORD_LENGTH, onXAxis({ 0, 0.5, 3, 3.1, 6, 10, 12 }) },
        { "open, order 2", 2, CsplineBasis::OPEN_UNIFORM, onXAxis({ 0, 1, 2 }) },
        { "periodic, order 3", 3, CsplineBasis::PERIODIC_UNIFORM, onXAxis({ 0, 1, 2, 3, 4 }) },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.name);
        const CsplineBasis B(c.order, c.kind, c.ctrl);
        const std::vector<double>& x = B.getKnotVec();
        const size_t npts = c.ctrl.size();
        const bool periodic = c.kind == CsplineBasis::PERIODIC_UNIFORM;
        // Periodic bases are evaluated on [order − 1, last knot − (order − 1)]; for order 3 and
        // five points, the knots 0 to 7 give [2, 5].
        const double lo = periodic ? c.order - 1 : 0;
        const double hi = periodic ? x.back() - (c.order - 1) : x.back();
        // Both ends, every knot in range with repeats, and 30 random parameters.
        std::vector<double> ts { lo, hi };
        for (double knotValue : x)
            if (knotValue >= lo && knotValue <= hi)
                ts.push_back(knotValue);
        for (int r = 0; r < 30; ++r)
            ts.push_back(lo + (hi - lo) * u(rng));
        for (double t : ts) {
            SCOPED_TRACE(t);
            std::vector<double> N(npts + size_t(c.order));
            // Starts at 99, so a value that basis does not overwrite shows up.
            unsigned index = 99;
            B.basis(t, N, index);
            double sum = 0;
            for (size_t j = 0; j < npts; ++j) {
                const double expected = reference(x, npts, c.order, j, c.order, t);
                EXPECT_NEAR(expected, N[j], 1e-14) << "function " << j;
                // Only the order functions from index on may be nonzero.
                if (N[j] != 0) {
                    EXPECT_GE(j, index);
                    EXPECT_LT(j, index + size_t(c.order));
                }
                sum += N[j];
            }
            if (!periodic) {
                EXPECT_NEAR(1.0, sum, 1e-14);
            }

            // dbasis gives the same values.
            std::vector<double> M(N.size()), D1(N.size()), D2(N.size());
            unsigned dindex = 0;
            // Only the function values of dbasis are compared; D1 and D2 are not checked here.
            B.dbasis(t, M, D1, D2, dindex);
            for (size_t j = 0; j < npts; ++j)
                EXPECT_NEAR(N[j], M[j], 1e-14) << "function " << j;
        }
    }
}

TEST(CsplineBasis, RationalValuesAreWeightedAndNormalised)
{
    // Knots 0, 0, 0, 1, 2, 3, 3, 3, and 1.5 lies in [1, 2), where three functions are nonzero.
    const CsplineBasis B(3, 5);
    std::vector<double> N(8);
    unsigned index = 0;
    B.basis(1.5, N, index);
    const std::vector<double> plain = N;
    const std::vector<double> h { 1, 2, 3, 1, 1, 0, 0, 0 };
    // Each value becomes N_j·h_j divided by the weighted sum over the nonzero functions, so the
    // values still sum to 1.
    B.rbasis(N, h, index);
    double sum = 0;
    double weighted = 0;
    for (unsigned j = index; j < index + 3; ++j)
        weighted += plain[j] * h[j];
    for (unsigned j = index; j < index + 3; ++j) {
        EXPECT_NEAR(plain[j] * h[j] / weighted, N[j], 1e-15);
        sum += N[j];
    }
    EXPECT_NEAR(1.0, sum, 1e-15);

    std::vector<double> zeroWeights(8, 0.0);
    B.basis(1.5, N, index);
    try {
        // All-zero weights make that sum 0.
        B.rbasis(N, zeroWeights, index);
        ADD_FAILURE() << "nothing thrown";
    } catch (const math::CthrowSpline& e) {
        EXPECT_EQ(math::CthrowSpline::ERR_INVALID_DIVISION, e.getError());
    }
}
