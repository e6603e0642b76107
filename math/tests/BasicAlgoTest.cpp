/*
 * Typed tests, run for float and double, of BasicAlgo's medians and order statistics, trimmed
 * means and removals of extreme values, polynomial evaluation and division, quadratic solvers,
 * Newton roots, the law of cosines, and conics held as symmetric 3 x 3 matrices. Each case fixes
 * both the result and what becomes of the container passed in, including empty input, NaN and
 * ties. Exact results use EXPECT_EQ and rounded ones a per-type tolerance.
 */
#include "BasicAlgo.h"

#include <cmath>
#include <list>
#include <numeric>
#include <vector>

#include <gtest/gtest.h>

using math::Cmatrix;

namespace {

template <class T> T tol()
{
    // 1e-4 for float and 1e-12 for double, for results that pass through rounding.
    return std::is_same_v<T, float> ? T(1e-4) : T(1e-12);
}

template <class T> class BasicAlgoTyped : public testing::Test
{
};
using Types = testing::Types<float, double>;
TYPED_TEST_SUITE(BasicAlgoTyped, Types);

} // namespace

TYPED_TEST(BasicAlgoTyped, OrderStatistics)
{
    using T = TypeParam;
    using A = math::BasicAlgo<T>;
    const std::vector<T> c { 5, 1, 4, 2 };
    // With an even count median gives the lower middle value, 2 of {1, 2, 4, 5}, while stdmedian
    // below sorts the vector in place and averages the two middle values, (2 + 4) / 2 = 3.
    EXPECT_EQ(T(2), A::median(c));
    EXPECT_EQ(T(2), A::median(std::list<T>(c.begin(), c.end())));
    EXPECT_EQ(T(-1), A::median(std::vector<T>()));
    std::vector<T> s = c;
    EXPECT_EQ(T(3), A::stdmedian(s));
    EXPECT_EQ((std::vector<T> { 1, 2, 4, 5 }), s);
    std::vector<T> odd { 9, 3, 7 };
    EXPECT_EQ(T(7), A::stdmedian(odd));

    struct Tcase
    {
        unsigned k;
        T result;
        bool emptied;
    };
    // k counts ranks from 1 on {3, 1, 2}: k = 1, 2, 3 give 1, 2, 3, k = 0 also gives the smallest,
    // and k = 4, past the size, gives -1; emptied records whether the call leaves the container
    // empty.
    const Tcase cases[]
        = { { 2, 2, true }, { 3, 3, false }, { 4, -1, true }, { 0, 1, true }, { 1, 1, true } };
    for (const Tcase& t : cases) {
        SCOPED_TRACE(t.k);
        std::vector<T> v { 3, 1, 2 };
        EXPECT_EQ(t.result, A::median(v, t.k));
        EXPECT_EQ(t.emptied, v.empty());
        std::list<T> l { 3, 1, 2 };
        EXPECT_EQ(t.result, A::median(l, t.k));
        EXPECT_EQ(t.emptied, l.empty());
    }
    std::vector<T> one { 7 };
    // A single value is returned for any k, and the container keeps it.
    EXPECT_EQ(T(7), A::median(one, 5));
    EXPECT_EQ(1u, one.size());

    // Sorted and constant input partition once per element: no recursion to exhaust the stack.
    std::vector<T> sorted(20000);
    std::iota(sorted.begin(), sorted.end(), T(1));
    EXPECT_EQ(T(10000), A::median(sorted, 10000));
    std::vector<T> constant(20000, T(4));
    EXPECT_EQ(T(4), A::median(constant, 15000));
}

TYPED_TEST(BasicAlgoTyped, TrimmedMeansAndRemovals)
{
    using T = TypeParam;
    using A = math::BasicAlgo<T>;
    struct Tcase
    {
        std::vector<T> in;
        T result;
        std::vector<T> left;
    };
    // Four values lose one and six lose three before the mean, e.g. {10, 11, 12} gives 11; two or
    // three values are kept whole and averaged, (9 + 3 + 6) / 3 = 6, and empty input gives 0.
    const Tcase cases[] = {
        { { 1, 2, 3, 100 }, 2, { 1, 2, 3 } },
        { { 4, 6 }, 5, { 4, 6 } },
        { {}, 0, {} },
        { { 8 }, 8, { 8 } },
        { { 9, 3, 6 }, 6, { 9, 3, 6 } },
        // ties of the farthest value: the first goes (9 before 12)
        { { 10, -50, 11, 12, 200, 9 }, 11, { 10, 11, 12 } },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.in.size());
        std::vector<T> v = c.in;
        EXPECT_NEAR(c.result, A::medianmittel(v), tol<T>());
        EXPECT_EQ(c.left, v);
    }

    std::vector<T> v { 1, 5, 9 };
    // 1 and 9 both lie 4 from 5; the earlier one, 1, is removed and returned.
    EXPECT_EQ(T(1), A::rmGreatestDiv(v, 5));
    EXPECT_EQ((std::vector<T> { 5, 9 }), v);
    v = { 1, 5, 9 };
    EXPECT_EQ(T(5), A::rmSmallestDiv(v, 5));
    EXPECT_EQ((std::vector<T> { 1, 9 }), v);
    v = { 4, 4 };
    EXPECT_EQ(T(4), A::rmGreatestDiv(v, 4)); // every deviation 0: the first goes
    EXPECT_EQ(1u, v.size());

    EXPECT_EQ(T(2.5), A::average({ 1, 2, 3, 4 }));
    EXPECT_TRUE(std::isnan(A::average({})));

    // Empty inputs have a defined result and stay empty.
    std::vector<T> empty;
    EXPECT_TRUE(std::isnan(A::stdmedian(empty)));
    EXPECT_TRUE(std::isnan(A::rmGreatestDiv(empty, 1)));
    EXPECT_TRUE(std::isnan(A::rmSmallestDiv(empty, 1)));
    EXPECT_TRUE(empty.empty());

    // NaN values sort last instead of breaking the sort.
    std::vector<T> withNan { 3, std::numeric_limits<T>::quiet_NaN(), 1, 2 };
    // The NaN sorts to the end, so the middle two of 1, 2, 3, NaN give (2 + 3) / 2 = 2.5.
    EXPECT_EQ(T(2.5), A::stdmedian(withNan));
    EXPECT_EQ(T(1), withNan[0]);
    EXPECT_TRUE(std::isnan(withNan[3]));
}

TYPED_TEST(BasicAlgoTyped, PolynomialsAndQuadratics)
{
    using T = TypeParam;
    using A = math::BasicAlgo<T>;
    T p = 7, dp = 7;
    // Coefficients run from the highest power down: x² - 4 at 3 gives 5, and its derivative 2x
    // gives 6.
    A::evalPoly({ 1, 0, -4 }, 3, p, dp);
    EXPECT_EQ(T(5), p);
    EXPECT_EQ(T(6), dp);
    A::evalPoly({ 2, -3, 0, 1, -5 }, 2, p, dp); // 2x⁴ − 3x³ + x − 5, 8x³ − 9x² + 1
    EXPECT_EQ(T(32 - 24 + 2 - 5), p);
    EXPECT_EQ(T(64 - 36 + 1), dp);
    A::evalPoly({ 4 }, 9, p, dp);
    EXPECT_EQ(T(4), p);
    EXPECT_EQ(T(0), dp);
    A::evalPoly({}, 3, p, dp);
    EXPECT_EQ(T(0), p);
    EXPECT_EQ(T(0), dp);

    std::vector<T> c { 1, 0, -4 };
    // Divides by (x - 2): x² - 4 leaves x + 2, coefficients {1, 2}.
    A::divPoly(c, 2);
    EXPECT_EQ((std::vector<T> { 1, 2 }), c);
    c = { 1, -6, 11, -6 }; // (x − 1)(x − 2)(x − 3)
    A::divPoly(c, 3);
    EXPECT_EQ((std::vector<T> { 1, -3, 2 }), c);
    c.clear();
    A::divPoly(c, 2);
    EXPECT_TRUE(c.empty());

    const auto i = A::solveQuad({ 1, 0, 1 });
    EXPECT_EQ(std::complex<double>(0, 1), i.first);
    EXPECT_EQ(std::complex<double>(0, -1), i.second);
    // A two-coefficient input gives two zero roots; a leading 0 below turns {0, 2, -4} into 2x -
    // 4, with root 2.
    const auto z = A::solveQuad({ 1, 2 });
    EXPECT_EQ(std::complex<double>(0, 0), z.first);
    EXPECT_EQ(std::complex<double>(0, 0), z.second);
    const auto lin = A::solveQuad({ 0, 2, -4 });
    EXPECT_EQ(std::complex<double>(2, 0), lin.first);

    struct Tq
    {
        std::vector<T> c;
        double r1, r2; // NaN: none
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // solveQuad2 gives real roots only, the larger first ({1, -3, 2} gives 2, then 1), and the one
    // root twice for a linear case; both are NaN when there is no real root or no x term at all.
    const Tq quads[] = {
        { { 1, 0, 1 }, nan, nan },
        { { 1, -3, 2 }, 2, 1 },
        { { 0, 2, -4 }, 2, 2 },
        { { 0, 0, 1 }, nan, nan },
        { { 1, 2 }, 0, 0 },
    };
    for (const Tq& q : quads) {
        SCOPED_TRACE(q.c.size());
        const auto r = A::solveQuad2(q.c);
        if (std::isnan(q.r1)) {
            EXPECT_TRUE(std::isnan(r.first));
            EXPECT_TRUE(std::isnan(r.second));
        } else {
            EXPECT_EQ(q.r1, r.first);
            EXPECT_EQ(q.r2, r.second);
        }
    }

    // The cosine of the angle facing the first side: (3² + 4² - 5²) / (2·3·4) = 0 for the right
    // triangle, and 1/2 for the equilateral one.
    EXPECT_EQ(T(0), A::cosALP(5, 3, 4));
    EXPECT_NEAR(T(0.5), A::cosALP(1, 1, 1), tol<T>());
}

TYPED_TEST(BasicAlgoTyped, NewtonRoots)
{
    using T = TypeParam;
    using A = math::BasicAlgo<T>;
    struct Tcase
    {
        const char* name;
        std::vector<T> c;
        T x0;
        double root; // NaN: no root found
        double within;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const bool isFloat = std::is_same_v<T, float>;
    // A within of 0 demands the exact root; (x - 1)³ has a triple root and gets a looser bound,
    // wider for float, while x⁴ + 1, with no real root, and the last three cases, constant or
    // empty, must give NaN.
    const Tcase cases[] = {
        { "x³ − 8", { 1, 0, 0, -8 }, 0, 2, 3e-5 },
        { "linear", { 2, -4 }, 7, 2, 0 },
        { "quadratic", { 1, -3, 2 }, 0, 2, 0 },
        { "x³ from its root", { 1, 0, 0, 0 }, 0, 0, 0 },
        { "(x − 1)³", { 1, -3, 3, -1 }, 0, 1, isFloat ? 1e-2 : 1e-4 },
        { "x⁴ + 1", { 1, 0, 0, 0, 1 }, 0, nan, 0 },
        { "far root", { 1, 0, 0, -1e6 }, 0, 100, 1e-2 },
        { "root left of the start", { 1, 0, 0, 27 }, 1, -3, 1e-4 },
        { "(x − 1)(x − 2)(x − 3)(x + 4)", { 1, -2, -13, 38, -24 }, T(2.4), 3, 1e-4 },
        { "degree 1 without slope", { 0, 5 }, 1, nan, 0 },
        { "one coefficient", { 5 }, 1, nan, 0 },
        { "no coefficients", {}, 1, nan, 0 },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.name);
        const T r = A::evalNewtonRoot(c.c, c.x0);
        if (std::isnan(c.root))
            EXPECT_TRUE(std::isnan(r)) << r;
        else
            EXPECT_NEAR(c.root, double(r), c.within);
    }
}

TYPED_TEST(BasicAlgoTyped, Conics)
{
    using T = TypeParam;
    using A = math::BasicAlgo<T>;
    // Index 0 is the constant, 1 is x and 2 is y, so this is -1 + x² + y² = 0, the unit circle;
    // line coefficients are intercept then slope, so {0, 0} is y = 0, which meets the circle at x
    // = 1 and -1.
    Cmatrix<T> circle(3, 3, T(0));
    circle(0, 0) = -1;
    circle(1, 1) = 1;
    circle(2, 2) = 1;
    std::pair<std::complex<double>, std::complex<double>> x;
    A::IntersectEqu(circle, { 0, 0 }, x);
    EXPECT_EQ(std::complex<double>(1, 0), x.first);
    EXPECT_EQ(std::complex<double>(-1, 0), x.second);
    // y = 1 + x meets the unit circle at x = 0 and x = −1.
    A::IntersectEqu(circle, { 1, 1 }, x);
    EXPECT_NEAR(0, x.first.real(), tol<T>());
    EXPECT_NEAR(-1, x.second.real(), tol<T>());
    A::IntersectEqu(circle, { 0 }, x);
    EXPECT_EQ(std::complex<double>(0, 0), x.first);

    Cmatrix<T> pair(3, 3, T(0)); // x² − y² = 0
    pair(1, 1) = 1;
    pair(2, 2) = -1;
    const Cmatrix<T> before = pair;
    std::vector<T> l1, l2;
    // RotateEqu must leave the matrix as it was and return y = -x and y = x as {intercept, slope}
    // pairs.
    A::RotateEqu(pair, l1, l2);
    for (unsigned i = 0; i < 3; ++i)
        for (unsigned j = 0; j < 3; ++j)
            EXPECT_NEAR(before(i, j), pair(i, j), tol<T>());
    ASSERT_EQ(2u, l1.size());
    EXPECT_NEAR(0, l1[0], tol<T>());
    EXPECT_NEAR(-1, l1[1], tol<T>());
    EXPECT_NEAR(0, l2[0], tol<T>());
    EXPECT_NEAR(1, l2[1], tol<T>());

    // (y − 2x − 1)(y + x − 4) = 0, expanded: the two lines come back (in either order).
    // y² − xy − 2x² − 5y + 7x + 4 = 0
    Cmatrix<T> lines(3, 3, T(0));
    lines(0, 0) = 4;
    // Cross and linear terms are split over the two symmetric places: 7x puts 3.5 at (0, 1) and
    // (1, 0), and -xy puts -0.5 at (1, 2) and (2, 1).
    lines(0, 1) = lines(1, 0) = T(3.5);
    lines(0, 2) = lines(2, 0) = T(-2.5);
    lines(1, 1) = -2;
    lines(1, 2) = lines(2, 1) = T(-0.5);
    lines(2, 2) = 1;
    A::RotateEqu(lines, l1, l2);
    // The lines may come back in either order; the one whose slope is nearer 2 is taken as y = 1 +
    // 2x.
    const bool order = std::fabs(l1[1] - 2) < std::fabs(l2[1] - 2);
    const std::vector<T>& a = order ? l1 : l2;
    const std::vector<T>& b = order ? l2 : l1;
    const T loose = std::is_same_v<T, float> ? T(1e-3) : T(1e-9);
    EXPECT_NEAR(1, a[0], loose);
    EXPECT_NEAR(2, a[1], loose);
    EXPECT_NEAR(4, b[0], loose);
    EXPECT_NEAR(-1, b[1], loose);

    Cmatrix<T> small(2, 2, T(1));
    std::vector<T> untouched { 9 };
    // With a 2 x 2 matrix the output keeps its one element.
    A::RotateEqu(small, untouched, l2);
    EXPECT_EQ(1u, untouched.size());
}
