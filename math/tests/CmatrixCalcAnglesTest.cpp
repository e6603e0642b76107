// Rotation angles of four conventions and the rotation/scale split.
#include "CmatrixCalc.h"
#include "testMatrix.h"

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using math::Cmatrix;
using testMatrix::maxAbsDiff;
using testMatrix::rows;

namespace {

const double pi = 3.141592653589793;

// The elementary rotations, multiplied by the matrix product: a reference independent of the
// element formulas of the constructions.
template <class T> Cmatrix<T> Rx(T t)
{
    // Rotation by t about x in the counterclockwise sense; Ry and Rz follow the same pattern, Ry
    // with its minus sign on the lower-left sine.
    return rows<T>(
        { { 1, 0, 0 }, { 0, std::cos(t), -std::sin(t) }, { 0, std::sin(t), std::cos(t) } });
}
template <class T> Cmatrix<T> Ry(T t)
{
    return rows<T>(
        { { std::cos(t), 0, std::sin(t) }, { 0, 1, 0 }, { -std::sin(t), 0, std::cos(t) } });
}
template <class T> Cmatrix<T> Rz(T t)
{
    return rows<T>(
        { { std::cos(t), -std::sin(t), 0 }, { std::sin(t), std::cos(t), 0 }, { 0, 0, 1 } });
}

// Tolerances for elements of magnitude about one: float keeps about seven digits, double about
// sixteen.
template <class T> T tol()
{
    return std::is_same_v<T, float> ? T(1e-5) : T(1e-12);
}

// Signature shared by the ArcToRot constructions: three angles in, the 3 x 3 matrix out.
template <class T> using Tbuild = void (*)(T const&, T const&, T const&, Cmatrix<T>&);
// Signature shared by the RotToArc extractions: matrix in, three angles out.
template <class T> using Textract = void (*)(Cmatrix<T> const&, T&, T&, T&);

template <class T> struct Tconvention
{
    const char* name;
    Tbuild<T> build;
    Textract<T> extract; // null: none
    Cmatrix<T> (*reference)(T, T, T);
};

// CAP is the transpose of Rx·Ry·Rz, which is what CAP_transp and XYZ build; ZYX applies the
// elementary rotations in the opposite order and has no extraction, and ZXZ turns about z, x and z
// again.
template <class T> std::vector<Tconvention<T>> conventions()
{
    using C = math::CmatrixCalc<T>;
    return {
        { "CAP", &C::ArcToRotCAP, &C::RotToArcCAP,
            [](T a, T b, T c) { return (Rx(a) * Ry(b) * Rz(c)).transp(); } },
        { "CAP_transp", &C::ArcToRotCAP_transp, &C::RotToArcCAP_transp,
            [](T a, T b, T c) { return Rx(a) * Ry(b) * Rz(c); } },
        { "XYZ", &C::ArcToRotXYZ, &C::RotToArcXYZ,
            [](T a, T b, T c) { return Rx(a) * Ry(b) * Rz(c); } },
        { "ZYX", &C::ArcToRotZYX, nullptr, [](T a, T b, T c) { return Rz(c) * Ry(b) * Rx(a); } },
        { "ZXZ", &C::ArcToRotZXZ, &C::RotToArcZXZ,
            [](T a, T b, T c) { return Rz(a) * Rx(b) * Rz(c); } },
    };
}

template <class T> class CmatrixCalcAnglesTyped : public testing::Test
{
};
using Types = testing::Types<float, double>;
TYPED_TEST_SUITE(CmatrixCalcAnglesTyped, Types);

} // namespace

TYPED_TEST(CmatrixCalcAnglesTyped, ConstructionsAreProductsOfElementaryRotations)
{
    using T = TypeParam;
    // The fixed seed makes the random angles repeat from run to run.
    std::mt19937 rng(109);
    std::uniform_real_distribution<T> angle(T(-pi), T(pi));
    for (const auto& conv : conventions<T>()) {
        SCOPED_TRACE(conv.name);
        for (int k = 0; k < 50; ++k) {
            const T a = angle(rng), b = angle(rng), c = angle(rng);
            // Starting from a 5 x 5 matrix of sevens shows that the construction resizes its
            // output and writes every element.
            Cmatrix<T> R(5, 5, T(7)); // replaced whatever it held
            conv.build(a, b, c, R);
            ASSERT_EQ(3u, R.m());
            ASSERT_EQ(3u, R.n());
            // Comparing with the product reference catches a wrong element formula even where
            // construction and extraction agree with each other.
            EXPECT_LT(maxAbsDiff(conv.reference(a, b, c), R), tol<T>());
        }
    }
}

TYPED_TEST(CmatrixCalcAnglesTyped, KnownMatrices)
{
    using T = TypeParam;
    using C = math::CmatrixCalc<T>;
    Cmatrix<T> R;
    C::ArcToRotCAP(0, 0, 0, R);
    testMatrix::expectMatrix(testMatrix::identity<T>(3), R);
    T a = 1, b = 1, c = 1;
    C::RotToArcCAP(R, a, b, c);
    EXPECT_EQ(T(0), a);
    EXPECT_EQ(T(0), b);
    EXPECT_EQ(T(0), c);

    C::ArcToRotZYX(0, 0, T(pi / 2), R);
    EXPECT_LT(maxAbsDiff(rows<T>({ { 0, -1, 0 }, { 1, 0, 0 }, { 0, 0, 1 } }), R), tol<T>());

    // XYZ and CAP_transp are the same matrix, the transpose of CAP.
    std::mt19937 rng(4109);
    std::uniform_real_distribution<T> angle(T(-pi), T(pi));
    for (int k = 0; k < 20; ++k) {
        const T x = angle(rng), y = angle(rng), z = angle(rng);
        Cmatrix<T> xyz, capT, cap;
        C::ArcToRotXYZ(x, y, z, xyz);
        C::ArcToRotCAP_transp(x, y, z, capT);
        C::ArcToRotCAP(x, y, z, cap);
        testMatrix::expectMatrix(xyz, capT);
        testMatrix::expectMatrix(cap.transp(), xyz);
    }
}

TYPED_TEST(CmatrixCalcAnglesTyped, ExtractionsGiveTheAnglesBack)
{
    using T = TypeParam;
    struct Tangles
    {
        T a, b, c;
    };
    for (const auto& conv : conventions<T>()) {
        if (!conv.extract)
            continue;
        SCOPED_TRACE(conv.name);
        // The cases keep b where the angles are recovered uniquely: within (−π/2, π/2) for the
        // other conventions and within (0, π) for ZXZ.
        const bool zxz = std::string(conv.name) == "ZXZ";
        const Tangles cases[] = {
            { T(0.3), zxz ? T(0.7) : T(-0.7), T(1.1) },
            { T(-2.5), zxz ? T(2.9) : T(1.4), T(-0.2) },
            { T(3.0), zxz ? T(0.1) : T(-1.5), T(-3.0) },
        };
        for (const Tangles& t : cases) {
            SCOPED_TRACE(testing::Message() << t.a << " " << t.b << " " << t.c);
            Cmatrix<T> R;
            conv.build(t.a, t.b, t.c, R);
            T a, b, c;
            conv.extract(R, a, b, c);
            EXPECT_NEAR(t.a, a, 10 * tol<T>());
            EXPECT_NEAR(t.b, b, 10 * tol<T>());
            EXPECT_NEAR(t.c, c, 10 * tol<T>());

            // A homogeneous 4 x 4 transform gives the angles of its rotation block.
            Cmatrix<T> H(4, 4, T(0));
            H.setMatrix(0, 0, R);
            H(0, 3) = 5;
            H(1, 3) = -2;
            H(3, 3) = 1;
            T a4, b4, c4;
            conv.extract(H, a4, b4, c4);
            EXPECT_EQ(a, a4);
            EXPECT_EQ(b, b4);
            EXPECT_EQ(c, c4);
        }
    }
}

// The element that gives b may exceed 1 by rounding at b = ±π/2 (ZXZ: b = 0); it is clamped.
TYPED_TEST(CmatrixCalcAnglesTyped, ElementJustBeyondOneStillGivesAngles)
{
    using T = TypeParam;
    using C = math::CmatrixCalc<T>;
    // The smallest float or double above one, a value rounding can produce after the matrix is
    // built.
    const T beyond = T(1) + std::numeric_limits<T>::epsilon();
    struct Tcase
    {
        const char* name;
        Tbuild<T> build;
        Textract<T> extract;
        T b;
        unsigned i, j;
        T value;
    };
    // (i, j) is the element b is taken from: (2, 0) for CAP and (0, 2) for XYZ, transposes of each
    // other, and (2, 2) for ZXZ, which reaches ±1 at b = 0 and π.
    const Tcase cases[] = {
        { "CAP", &C::ArcToRotCAP, &C::RotToArcCAP, T(pi / 2), 2, 0, beyond },
        { "CAP negative", &C::ArcToRotCAP, &C::RotToArcCAP, T(-pi / 2), 2, 0, -beyond },
        { "XYZ", &C::ArcToRotXYZ, &C::RotToArcXYZ, T(pi / 2), 0, 2, beyond },
        { "ZXZ", &C::ArcToRotZXZ, &C::RotToArcZXZ, T(0), 2, 2, beyond },
        { "ZXZ at π", &C::ArcToRotZXZ, &C::RotToArcZXZ, T(pi), 2, 2, -beyond },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.name);
        Cmatrix<T> R;
        c.build(T(0.4), c.b, T(-0.9), R);
        R(c.i, c.j) = c.value;
        T a, b, cc;
        c.extract(R, a, b, cc);
        // All three angles must be finite, so the out-of-range element cannot spread NaN into
        // them.
        ASSERT_TRUE(std::isfinite(a) && std::isfinite(b) && std::isfinite(cc));
        EXPECT_NEAR(c.b, b, tol<T>());
        Cmatrix<T> back;
        c.build(a, b, cc, back);
        // The rebuilt matrix is compared with the element set to exactly ±1, the value the clamp
        // stands for.
        R(c.i, c.j) = c.value > 0 ? T(1) : T(-1);
        EXPECT_LT(maxAbsDiff(R, back), 10 * tol<T>());
    }
}

TYPED_TEST(CmatrixCalcAnglesTyped, ExtractionsRefuseOtherShapes)
{
    using T = TypeParam;
    struct Tcase
    {
        unsigned m, n;
    };
    // 4 x 4 is left out because the homogeneous form is accepted; 5 x 5, 0 x 0 and the other
    // shapes must be refused.
    const Tcase shapes[] = { { 2, 3 }, { 5, 5 }, { 3, 4 }, { 0, 0 }, { 2, 2 } };
    for (const auto& conv : conventions<T>()) {
        if (!conv.extract)
            continue;
        for (const Tcase& s : shapes) {
            SCOPED_TRACE(testing::Message() << conv.name << " " << s.m << "x" << s.n);
            Cmatrix<T> R(s.m, s.n, T(0));
            T a = 7, b = 7, c = 7;
            try {
                conv.extract(R, a, b, c);
                ADD_FAILURE() << "nothing thrown";
            } catch (const math::CthrowMath& ex) {
                EXPECT_EQ(math::CthrowMath::ERR_MATRIX_DIMS, ex.getError());
                EXPECT_EQ((std::vector<std::string> { std::to_string(s.m), std::to_string(s.n) }),
                    ex.getParameter());
                EXPECT_NE(std::string::npos, ex.getErrorInfo().srcFile.find("CmatrixCalcAngles"));
                EXPECT_GT(ex.getErrorInfo().srcLine, 0);
            }
            // The throw comes before any output is written, so a keeps its 7.
            EXPECT_EQ(T(7), a);
        }
    }
}

TYPED_TEST(CmatrixCalcAnglesTyped, SplitsRotationAndScale)
{
    using T = TypeParam;
    using C = math::CmatrixCalc<T>;
    Cmatrix<T> R, S;
    // A diagonal matrix is already rotation times scale, with R the identity.
    C::getRotScale(testMatrix::diag<T>({ 2, 3, 4 }), R, S);
    testMatrix::expectMatrix(testMatrix::identity<T>(3), R);
    testMatrix::expectMatrix(testMatrix::diag<T>({ 2, 3, 4 }), S);

    Cmatrix<T> rot;
    C::ArcToRotZXZ(T(0.3), T(1.2), T(-2.0), rot);
    const Cmatrix<T> scale = testMatrix::diag<T>({ 1.5, 2, 0.5 });
    // Multiplying on the right scales the columns of rot; the split works on columns, with S
    // holding their lengths and R the columns divided by them.
    Cmatrix<T> M = rot * scale;
    C::getRotScale(M, R, S);
    EXPECT_LT(maxAbsDiff(rot, R), tol<T>());
    EXPECT_LT(maxAbsDiff(scale, S), tol<T>());

    // A homogeneous 4 x 4 matrix splits its 3 x 3 block.
    Cmatrix<T> H(4, 4, T(0));
    H.setMatrix(0, 0, M);
    H(0, 3) = 9;
    H(3, 3) = 1;
    Cmatrix<T> R4, S4;
    C::getRotScale(H, R4, S4);
    testMatrix::expectMatrix(R, R4);
    testMatrix::expectMatrix(S, S4);

    // Other shapes leave both untouched.
    for (const Cmatrix<T>& other :
        { Cmatrix<T>(2, 2, T(1)), Cmatrix<T>(3, 4, T(1)), Cmatrix<T>() }) {
        // Outputs start at odd sizes so that any write to them would show.
        Cmatrix<T> r(1, 1, T(5)), s(2, 1, T(6));
        C::getRotScale(other, r, s);
        testMatrix::expectMatrix(Cmatrix<T>(1, 1, T(5)), r);
        testMatrix::expectMatrix(Cmatrix<T>(2, 1, T(6)), s);
    }

    // A zero column gives non-finite elements in that column of R.
    C::getRotScale(testMatrix::diag<T>({ 2, 0, 4 }), R, S);
    EXPECT_EQ(T(0), S(1, 1));
    EXPECT_FALSE(std::isfinite(R(1, 1)));
    EXPECT_EQ(T(1), R(0, 0));
}
