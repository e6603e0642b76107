/*
 * Checks CtransPrm2, the 2-D transformation parameters, for both float and double through a typed
 * suite. Points go through transform using the row formulas with separate x and y angles and
 * scales. The functors expose the same coefficients, and retransform goes the other way. With
 * equal angles and scales, a round trip returns its inputs, also when one vector is both input and
 * output. The setters store the values that the getters return.
 */
#include "CtransPrm2.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

using math::Cpoint2;
using math::CtransPrm2;

namespace {

// Float keeps about 7 significant digits, so it gets 1e-4 where double gets 1e-12.
template <class T> T tol()
{
    return std::is_same_v<T, float> ? T(1e-4) : T(1e-12);
}

template <class T> class CtransPrm2Typed : public testing::Test
{
};
using Types = testing::Types<float, double>;
// Each TYPED_TEST below runs once with float and once with double.
TYPED_TEST_SUITE(CtransPrm2Typed, Types);

} // namespace

TYPED_TEST(CtransPrm2Typed, DefaultIsTheIdentity)
{
    using T = TypeParam;
    const CtransPrm2<T> t;
    Cpoint2<T> out(0, 0);
    t.transform(Cpoint2<T>(3.5, -2), out);
    EXPECT_EQ(T(3.5), out.x);
    EXPECT_EQ(T(-2), out.y);
    t.retransform(Cpoint2<T>(3.5, -2), out);
    EXPECT_EQ(T(3.5), out.x);
    EXPECT_EQ(T(-2), out.y);
    EXPECT_EQ(T(1), t.getScale().x);
    EXPECT_EQ(T(0), t.getRot_X());
}

TYPED_TEST(CtransPrm2Typed, AppliesTheRowFormulas)
{
    using T = TypeParam;
    // rx, ry, t, s: X = sx·cos(rx)·x − sx·sin(rx)·y + tx, Y = sy·sin(ry)·x + sy·cos(ry)·y + ty.
    const CtransPrm2<T> t(T(0.3), T(-1.2), Cpoint2<T>(5, -1), Cpoint2<T>(2, 0.5));
    Cpoint2<T> out;
    t.transform(Cpoint2<T>(1, 2), out);
    EXPECT_NEAR(2 * std::cos(0.3) - 4 * std::sin(0.3) + 5, out.x, tol<T>());
    EXPECT_NEAR(0.5 * std::sin(-1.2) + 1.0 * std::cos(-1.2) - 1, out.y, tol<T>());
    // The forward functor holds the four matrix entries row by row, then tx and ty.
    const auto f = t.getTransFunctor();
    EXPECT_NEAR(2 * std::cos(0.3), f.value[0], tol<T>());
    EXPECT_NEAR(-2 * std::sin(0.3), f.value[1], tol<T>());
    EXPECT_NEAR(0.5 * std::sin(-1.2), f.value[2], tol<T>());
    EXPECT_NEAR(0.5 * std::cos(-1.2), f.value[3], tol<T>());
    EXPECT_EQ(T(5), f.value[4]);
    EXPECT_EQ(T(-1), f.value[5]);
    const auto r = t.getReTransFunctor();
    EXPECT_NEAR(std::cos(0.3) / 2, r.value[0], tol<T>());
    EXPECT_NEAR(std::sin(-1.2) / 0.5, r.value[1], tol<T>());
    EXPECT_NEAR(-std::sin(0.3) / 2, r.value[2], tol<T>());
    EXPECT_NEAR(std::cos(-1.2) / 0.5, r.value[3], tol<T>());

    // The back-transform formula for rx ≠ ry (not the inverse).
    t.retransform(Cpoint2<T>(7, 3), out);
    // retransform first removes the translation: (7, 3) − (5, −1) = (2, 4), the numbers that
    // appear in these expectations.
    EXPECT_NEAR((std::cos(0.3) / 2) * 2 + (std::sin(0.3) / 0.5) * 4, out.x, tol<T>());
    EXPECT_NEAR(-(std::sin(-1.2) / 2) * 2 + (std::cos(-1.2) / 0.5) * 4, out.y, tol<T>());
}

TYPED_TEST(CtransPrm2Typed, SimilarityRoundTrips)
{
    using T = TypeParam;
    const T theta = T(2.5);
    // One angle for both axes and equal scales of 1.5, so retransform is the exact inverse and the
    // round trip must return the inputs.
    CtransPrm2<T> t(theta, Cpoint2<T>(5, -1), Cpoint2<T>(1.5, 1.5));
    const auto R = t.getRot_Matrix();
    EXPECT_NEAR(std::cos(theta), R(0, 0), tol<T>());
    EXPECT_NEAR(-std::sin(theta), R(0, 1), tol<T>());
    EXPECT_NEAR(std::sin(theta), R(1, 0), tol<T>());
    EXPECT_NEAR(std::cos(theta), R(1, 1), tol<T>());

    const std::vector<Cpoint2<T>> in { { 0, 0 }, { 1, 2 }, { -3, 0.5 }, { 100, -20 } };
    std::vector<Cpoint2<T>> out;
    t.transform(in, out);
    ASSERT_EQ(in.size(), out.size());
    std::vector<Cpoint2<T>> back;
    t.retransform(out, back);
    for (size_t k = 0; k < in.size(); ++k) {
        SCOPED_TRACE(k);
        Cpoint2<T> one;
        t.transform(in[k], one);
        EXPECT_EQ(one.x, out[k].x);
        EXPECT_EQ(one.y, out[k].y);
        // The tolerance grows with coordinate size, since a point like (100, −20) carries a larger
        // absolute rounding error.
        const T scale = 1 + std::fabs(in[k].x) + std::fabs(in[k].y);
        EXPECT_NEAR(in[k].x, back[k].x, scale * tol<T>());
        EXPECT_NEAR(in[k].y, back[k].y, scale * tol<T>());
    }

    // In place: the same results as into separate vectors.
    std::vector<Cpoint2<T>> v = in;
    // Using the same vector as input and output must give the separate-vector result bit for bit.
    t.transform(v, v);
    for (size_t k = 0; k < in.size(); ++k) {
        EXPECT_EQ(out[k].x, v[k].x);
        EXPECT_EQ(out[k].y, v[k].y);
    }
    t.retransform(v, v);
    for (size_t k = 0; k < in.size(); ++k) {
        EXPECT_EQ(back[k].x, v[k].x);
        EXPECT_EQ(back[k].y, v[k].y);
    }
    std::vector<Cpoint2<T>> empty { { 1, 1 } };
    // An empty input empties the output, which held one point before.
    t.transform(std::vector<Cpoint2<T>>(), empty);
    EXPECT_TRUE(empty.empty());

    t.setRotation(T(0.1), T(0.2));
    t.setTranslation(Cpoint2<T>(1, 2));
    t.setScale(T(3), T(4));
    EXPECT_EQ(T(0.1), t.getRot_X());
    EXPECT_EQ(T(0.2), t.getRot_Y());
    EXPECT_EQ(T(2), t.getTranslation().y);
    EXPECT_EQ(T(4), t.getScale().y);
}
