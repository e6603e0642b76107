/*
 * Exercises the joint models for linear and rotary axes. Each builds a 4×4 transform from alpha,
 * a, d and theta in the Denavit–Hartenberg form. The axis position is added to d for the linear
 * joint, or, in degrees, to theta for the rotary one. getMatrix and getMatrixInv return cached
 * results that matrix() and matrixInv() read back. The tests cover factory defaults, reset, the
 * forward and inverse pair on random parameters, and cloning with caches.
 */
#include "cal/CcalMotion.h"

#include "cal/CcalMotionLin.h"
#include "cal/CcalMotionRot.h"
#include "testMatrix4.h"

#include <cmath>
#include <memory>
#include <random>

#include <gtest/gtest.h>

namespace {

using testMatrix4::expectNear;
using testMatrix4::rows;
using testMatrix4::Tmatrix;

// Rot_z(θ)·Trans_z(d)·Trans_x(a)·Rot_x(alpha) as a product of the four elementary transforms.
Tmatrix denavitHartenberg(double theta, double d, double a, double alpha)
{
    // The sines and cosines are computed once for the four factor matrices.
    const double ct = std::cos(theta), st = std::sin(theta), ca = std::cos(alpha),
                 sa = std::sin(alpha);
    // The factors are multiplied left to right: rotate about z, shift along z by d, shift along x
    // by a, rotate about x.
    return rows({ ct, -st, 0, 0, st, ct, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 })
        * rows({ 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, d, 0, 0, 0, 1 })
        * rows({ 1, 0, 0, a, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 })
        * rows({ 1, 0, 0, 0, 0, ca, -sa, 0, 0, sa, ca, 0, 0, 0, 0, 1 });
}

} // namespace

TEST(CcalMotion, ResetModelsGiveTheIdentityAtZero)
{
    // Codes 11 and 12 are the linear and rotary models in the factory.
    for (int32_t type : { 11, 12 }) {
        SCOPED_TRACE(type);
        std::unique_ptr<Ccal_base> model(Ccal_base::createByType(type));
        auto& m = dynamic_cast<CcalMotion&>(*model);
        EXPECT_TRUE(m.isCalibrated());
        EXPECT_EQ(m.getMatrix(0), Tmatrix());
        EXPECT_EQ(m.getMatrixInv(0), Tmatrix());
        m.setAlpha(1);
        m.setA(2);
        m.setD(3);
        m.setTheta(4);
        // Computing at position 7 fills the cache, so reset has to return it to the identity.
        m.getMatrix(7);
        m.invalidate();
        EXPECT_EQ(m.alpha(), 1);
        m.reset(true);
        EXPECT_EQ(m.alpha(), 0);
        EXPECT_EQ(m.a(), 0);
        EXPECT_EQ(m.d(), 0);
        EXPECT_EQ(m.theta(), 0);
        EXPECT_EQ(m.matrix(), Tmatrix());
        EXPECT_EQ(m.matrixInv(), Tmatrix());
    }
}

TEST(CcalMotion, AxisPositionsEnterOffsetOrAngle)
{
    CcalMotionLin lin;
    Tmatrix expected;
    expected(2, 3) = 5;
    // With all parameters zero, the linear model only shifts along z by the position: 5 gives +5,
    // and the inverse gives -5.
    EXPECT_EQ(lin.getMatrix(5), expected);
    expected(2, 3) = -5;
    EXPECT_EQ(lin.getMatrixInv(5), expected);

    CcalMotionRot rot;
    // 90 degrees becomes π/2 about z, so cos is 0 and sin is 1 in the rotation block.
    expectNear(rot.getMatrix(90), rows({ 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 }), 1e-15);
    expectNear(
        rot.getMatrixInv(90), rows({ 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 }), 1e-15);

    // With parameters: the linear position adds to d, the rotary one (degrees) to theta.
    const struct
    {
        const char* name;
        CcalMotion* model;
        double position, theta, d;
    } cases[] = {
        { "linear", &lin, 12.5, 0.3, -4 + 12.5 },
        { "rotary", &rot, -30, 0.3 - std::acos(-1.0) / 6, -4 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.model->setAlpha(-0.7);
        c.model->setA(25);
        c.model->setD(-4);
        c.model->setTheta(0.3);
        expectNear(
            c.model->getMatrix(c.position), denavitHartenberg(c.theta, c.d, 25, -0.7), 1e-12);
    }
}

TEST(CcalMotion, InverseUndoesTheJoint)
{
    // A fixed seed makes any failing iteration reproducible.
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int k = 0; k < 200; ++k) {
        SCOPED_TRACE(k);
        CcalMotionLin lin;
        CcalMotionRot rot;
        for (CcalMotion* m : { static_cast<CcalMotion*>(&lin), static_cast<CcalMotion*>(&rot) }) {
            m->setAlpha(4 * u(rng));
            m->setA(100 * u(rng));
            m->setD(100 * u(rng));
            m->setTheta(4 * u(rng));
            // The same position is read as a length by the linear model and as degrees by the
            // rotary one.
            const double q = 360 * u(rng);
            // Copies, since the next call overwrites the cache.
            const Tmatrix forward = m->getMatrix(q);
            const Tmatrix inverse = m->getMatrixInv(q);
            expectNear(forward * inverse, Tmatrix(), 1e-12);
            expectNear(inverse * forward, Tmatrix(), 1e-12);
        }
    }
}

TEST(CcalMotion, CloneKeepsParametersAndCaches)
{
    CcalMotionRot rot;
    rot.setAlpha(0.5);
    rot.setA(1.5);
    rot.setD(-2.5);
    rot.setTheta(3.5);
    // The caches are filled at different positions, 10 and 20, so the clone must copy them as they
    // are rather than recompute them.
    rot.getMatrix(10);
    rot.getMatrixInv(20);
    CcalMotionLin lin;
    lin.setD(8);
    lin.getMatrix(1);
    for (CcalMotion* m : { static_cast<CcalMotion*>(&rot), static_cast<CcalMotion*>(&lin) }) {
        SCOPED_TRACE(m->clName());
        std::unique_ptr<Ccal_base> copy(m->clone());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(typeid(*copy), typeid(*m));
        const auto& c = static_cast<CcalMotion&>(*copy);
        EXPECT_EQ(c.alpha(), m->alpha());
        EXPECT_EQ(c.a(), m->a());
        EXPECT_EQ(c.d(), m->d());
        EXPECT_EQ(c.theta(), m->theta());
        EXPECT_EQ(c.matrix(), m->matrix());
        EXPECT_EQ(c.matrixInv(), m->matrixInv());
    }
    // The source's caches are not the identity, so the equal caches above show values really
    // carried over.
    EXPECT_NE(rot.matrix(), Tmatrix());
    EXPECT_NE(rot.matrixInv(), Tmatrix());
}
