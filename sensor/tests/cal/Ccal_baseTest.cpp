// The family of calibration models: factories, calibrated flags, copies and resets.
#include "cal/Ccal_base.h"

#include "cal/CcalCamera.h"
#include "cal/CcalCameraCap.h"
#include "cal/CcalCameraOpenCV.h"
#include "cal/CcalLaser.h"
#include "cal/CcalMotionLin.h"
#include "cal/CcalMotionRot.h"
#include "cal/CcalPrjCap.h"
#include "cal/CcalPrjPlanes.h"
#include "cal/CcalProjection.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Tmodel = std::unique_ptr<Ccal_base>;

// Every value a model holds, as numbers, read through its public interface; the derived values
// enter through the mappings that use them.
std::vector<double> fingerprint(const Ccal_base& m)
{
    // The type code and calibrated flag come first. Each interface the model derives from then
    // adds its own block, so one model can contribute several blocks.
    std::vector<double> v { double(m.clType()), double(m.isCalibrated()) };
    if (const auto* g = dynamic_cast<const CpixelImageQuad*>(&m)) {
        // A fixed sample point is mapped through the model, so values that are only derived, and
        // cannot be read directly, still enter the list.
        double x = 12.25, y = 7.5;
        g->pixelToImage(x, y);
        v.insert(v.end(), { g->xpMax(), g->ypMax(), g->dxp(), g->dyp(), double(g->flip()), x, y });
    }
    if (const auto* o = dynamic_cast<const CcameraParameter*>(&m)) {
        v.insert(v.end(),
            { o->c(), o->invC(), o->centre().x, o->centre().y, o->centre().z, o->omega(), o->phi(),
                o->kappa() });
        // The rotation elements are appended as well, since they follow from the angles.
        v.insert(v.end(), o->rotation().begin(), o->rotation().end());
    }
    if (const auto* d = dynamic_cast<const CdistortionCap*>(&m)) {
        double x = 1.25, y = -0.5;
        d->distortPoint(x, y);
        v.insert(v.end(),
            { d->A1(), d->A2(), d->A3(), d->B1(), d->B2(), d->C1(), d->C2(), d->r0(), d->bhpX(),
                d->bhpY(), x, y });
    }
    if (const auto* d = dynamic_cast<const CdistortionOpenCV*>(&m)) {
        double x = 0.125, y = -0.25;
        d->projectToPixel(x, y);
        v.insert(v.end(),
            { d->fx(), d->fy(), d->cx(), d->cy(), d->alpha(), d->skew(), d->k1(), d->k2(), d->k3(),
                d->p1(), d->p2(), x, y });
    }
    if (const auto* l = dynamic_cast<const CcalLaser*>(&m)) {
        const auto& p = l->plane();
        const auto& d = l->direction();
        v.insert(v.end(), { p.normal.x, p.normal.y, p.normal.z, p.d, d.x, d.y, d.z, l->number() });
    }
    if (const auto* p = dynamic_cast<const CcalPrjPlanes*>(&m)) {
        const auto& s = p->settings();
        v.insert(v.end(),
            { double(s.value), double(s.flag), double(s.first[0]), double(s.first[1]),
                double(s.first[2]), double(s.second[0]), double(s.second[1]), double(s.second[2]),
                p->position().x, p->position().y, p->position().z, double(p->count()) });
        // One code and one plane per entry, in the stored order.
        for (std::size_t i = 0; i < p->count(); ++i) {
            const auto& e = p->planes()[i];
            v.insert(v.end(), { double(p->codes()[i]), e.A, e.B, e.C, e.D });
        }
    }
    return v;
}

// Equal element by element, NaN equal to NaN.
bool same(const std::vector<double>& a, const std::vector<double>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // NaN never equals itself, so without this check the NaN a model starts with, such as an
        // unset position, would make a model differ from its own copy.
        if (!(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i]))))
            return false;
    }
    return true;
}

void fillGrid(CpixelImageQuad& g)
{
    // These differ from the defaults in size, image extent and flip, so the fingerprint must
    // change.
    g.setPixelSize(0.0055);
    g.setImageSize(Cvector2<double>(1280, 1024));
    g.setFlip(true);
}

void fillOrientation(CcameraParameter& o)
{
    o.setC(-16.25);
    o.setCentre(math::Cpoint3<double>(12, -34, 560));
    o.setAngles(0.1, -0.2, 0.3);
}

void fillCap(CdistortionCap& d)
{
    d.setA1(1e-3);
    d.setA2(-2e-5);
    d.setA3(3e-7);
    d.setB1(4e-4);
    d.setB2(-5e-4);
    d.setC1(6e-5);
    d.setC2(-7e-5);
    d.setR0(2.5);
    d.setPrincipalPoint(0.03, -0.04);
}

void fillOpenCV(CdistortionOpenCV& d)
{
    d.setFx(1200);
    d.setFy(1190);
    d.setCx(640.5);
    d.setCy(511.25);
    d.setAlpha(0.001);
    d.setK1(-0.2);
    d.setK2(0.05);
    d.setK3(-0.01);
    d.setP1(1e-3);
    d.setP2(-2e-3);
}

// Sets every value of a model away from its initial state.
void fill(Ccal_base& m)
{
    // The casts follow the same chain as in fingerprint, so every block a model reports is also
    // changed.
    if (auto* g = dynamic_cast<CpixelImageQuad*>(&m))
        fillGrid(*g);
    if (auto* o = dynamic_cast<CcameraParameter*>(&m))
        fillOrientation(*o);
    if (auto* d = dynamic_cast<CdistortionCap*>(&m))
        fillCap(*d);
    if (auto* d = dynamic_cast<CdistortionOpenCV*>(&m))
        fillOpenCV(*d);
    if (auto* l = dynamic_cast<CcalLaser*>(&m)) {
        // The normal (0, 0.6, 0.8) has unit length, so the plane is valid.
        l->setPlane(math::Cplane3<double>(math::Cdirec3<double>(0, 0.6, 0.8), -120));
        l->setDirection(math::Cdirec3<double>(1, 0, 0));
        l->setNumber(3);
        // Laser and projector models become calibrated only through this call, as the light source
        // test shows.
        l->setCalibrated();
    }
    if (auto* p = dynamic_cast<CcalPrjPlanes*>(&m)) {
        // Every field is set away from its reset value of 0, true, all 0 and all 255.
        p->setSettings(CcalPrjPlanes::Tsettings { 7, false, { 1, 2, 3 }, { 4, 5, 6 } });
        p->setPosition(math::Cpoint3<double>(1, 2, 3));
        // Two entries with codes 5 and -3, each plane given as A, B, C, D.
        p->append(5, { 0, 0, 2, -4 });
        p->append(-3, { 1, 0, 0, 7.5 });
        p->setCalibrated();
    }
    if (auto* p = dynamic_cast<CcalPrjCap*>(&m))
        p->setCalibrated();
}

// The names are indexed by type code minus 1: code 1 is Ccal_base, and code 12 is CcalMotionRot.
const char* const c_names[]
    = { "Ccal_base", "CcalCamera", "CcalCameraPixQuad", "CcalCameraCap", "CcalCameraOpenCV",
          "CcalProjection", "CcalPrjPlanes", "CcalPrjCap", "CcalLaser", "CcalMotion", "CcalMotionLin", "CcalMotionRot" };

} // namespace

TEST(Ccal_base, CreatesByTypeCode)
{
    // Codes 2 and 6 create models that start uncalibrated. Codes 1, 3 and 10 have entries in the
    // name table, but the factory returns nothing for them.
    const struct
    {
        int32_t type;
        const char* name; // null: no model
        bool calibrated;
    } cases[] = {
        { -1, nullptr, false },
        { 0, nullptr, false },
        { 1, nullptr, false },
        { 2, "CcalCamera", false },
        { 3, nullptr, false },
        { 4, "CcalCameraCap", true },
        { 5, "CcalCameraOpenCV", true },
        { 6, "CcalProjection", false },
        { 7, "CcalPrjPlanes", false },
        { 8, "CcalPrjCap", false },
        { 9, "CcalLaser", false },
        { 10, nullptr, false },
        { 11, "CcalMotionLin", true },
        { 12, "CcalMotionRot", true },
        { 13, nullptr, false },
        { 1000, nullptr, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const Tmodel m(Ccal_base::createByType(c.type));
        if (c.name == nullptr) {
            EXPECT_EQ(m, nullptr);
            continue;
        }
        ASSERT_NE(m, nullptr);
        EXPECT_STREQ(m->clName(), c.name);
        EXPECT_EQ(m->clType(), c.type);
        // The models built with distortion and the motion models start calibrated; light sources
        // and the codes 2 and 6 models do not.
        EXPECT_EQ(m->isCalibrated(), c.calibrated);
    }
}

TEST(Ccal_base, CreatesByExactClassName)
{
    // The match is exact and case-sensitive, with no trimming, and null or empty gives nothing.
    // The names of codes 2 and 6 give nothing here even though createByType makes them.
    const struct
    {
        const char* name;
        int32_t type; // 0: no model
    } cases[] = {
        { nullptr, 0 },
        { "", 0 },
        { "Ccal_base", 0 },
        { "CcalCamera", 0 },
        { "CcalCameraPixQuad", 0 },
        { "CcalCameraCap", 4 },
        { "CcalCameraOpenCV", 5 },
        { "CcalProjection", 0 },
        { "CcalPrjPlanes", 7 },
        { "CcalPrjCap", 8 },
        { "CcalLaser", 9 },
        { "CcalMotion", 0 },
        { "CcalMotionLin", 11 },
        { "CcalMotionRot", 12 },
        { "ccalcameracap", 0 },
        { "CCALLASER", 0 },
        { "CcalLaser ", 0 },
        { " CcalLaser", 0 },
        { "CcalLase", 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name == nullptr ? "(null)" : c.name);
        const Tmodel m(Ccal_base::createByName(c.name));
        if (c.type == 0) {
            EXPECT_EQ(m, nullptr);
            continue;
        }
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->clType(), c.type);
        EXPECT_STREQ(m->clName(), c.name);
    }
}

TEST(Ccal_base, MapsTypesToFamilies)
{
    // Codes 4 and 5 map to 2, codes 7 to 9 map to 6, and 11 and 12 map to 10. The codes 2, 6 and
    // 10 themselves map to 1. Code 3, the remaining codes and codes out of range give 0.
    const int32_t expected[] = { 0, 0, 1, 0, 2, 2, 1, 6, 6, 6, 1, 10, 10, 0, 0 }; // codes 0 ... 14
    for (int32_t type = 0; type < 15; ++type) {
        SCOPED_TRACE(type);
        EXPECT_EQ(Ccal_base::familyType(type), expected[type]);
    }
    EXPECT_EQ(Ccal_base::familyType(-1), 0);
    EXPECT_EQ(Ccal_base::familyType(INT32_MAX), 0);
    // Every model reports a code whose family matches its place in the class tree.
    for (int32_t type = 2; type <= 9; ++type) {
        const Tmodel m(Ccal_base::createByType(type));
        // Codes with no factory model are skipped.
        if (m == nullptr)
            continue;
        SCOPED_TRACE(m->clName());
        // Family 2 must mean the model derives from the pixel-grid camera. Family 6 must mean it
        // derives from the projection model without being code 6 itself.
        EXPECT_EQ(Ccal_base::familyType(m->clType()) == 2,
            dynamic_cast<CcalCameraPixQuad*>(m.get()) != nullptr);
        EXPECT_EQ(Ccal_base::familyType(m->clType()) == 6,
            dynamic_cast<CcalProjection*>(m.get()) != nullptr && m->clType() != 6);
    }
}

TEST(Ccal_base, CloneKeepsEveryFieldAndTheFlag)
{
    std::vector<Tmodel> models;
    models.emplace_back(new CcalCamera);
    models.emplace_back(new CcalCameraPixQuad);
    models.emplace_back(new CcalCameraCap);
    models.emplace_back(new CcalCameraOpenCV);
    models.emplace_back(new CcalProjection);
    models.emplace_back(new CcalPrjPlanes);
    models.emplace_back(new CcalPrjCap);
    models.emplace_back(new CcalLaser);
    for (Tmodel& m : models) {
        SCOPED_TRACE(m->clName());
        // Taken before fill, so a clone of the untouched model can be compared too.
        const std::vector<double> initial = fingerprint(*m);
        // A fresh model copies as it is.
        const Tmodel fresh(m->clone());
        EXPECT_TRUE(same(fingerprint(*fresh), initial));

        fill(*m);
        const std::vector<double> filled = fingerprint(*m);
        const Tmodel copy(m->clone());
        ASSERT_NE(copy, nullptr);
        EXPECT_STREQ(copy->clName(), m->clName());
        EXPECT_EQ(typeid(*copy), typeid(*m));
        EXPECT_TRUE(same(fingerprint(*copy), filled));
        // Every model but the placeholders holds something that `fill` changed.
        if (m->clType() != 2 && m->clType() != 6) {
            EXPECT_FALSE(same(filled, initial));
        }
        // The copy is independent of its source.
        m.reset();
        EXPECT_TRUE(same(fingerprint(*copy), filled));
    }
}

TEST(Ccal_base, LightSourcesAreCalibratedOnlyByTheirFlag)
{
    CcalLaser laser;
    CcalPrjPlanes planes;
    CcalPrjCap prj;
    struct
    {
        Ccal_base* model;
        // Captureless lambdas convert to plain function pointers; each casts back to the concrete
        // type to reach setCalibrated and invalidate.
        void (*set)(Ccal_base*);
        void (*invalidate)(Ccal_base*);
    } cases[] = {
        { &laser, [](Ccal_base* m) { static_cast<CcalLaser*>(m)->setCalibrated(); },
            [](Ccal_base* m) { static_cast<CcalLaser*>(m)->invalidate(); } },
        { &planes, [](Ccal_base* m) { static_cast<CcalPrjPlanes*>(m)->setCalibrated(); },
            [](Ccal_base* m) { static_cast<CcalPrjPlanes*>(m)->invalidate(); } },
        { &prj, [](Ccal_base* m) { static_cast<CcalPrjCap*>(m)->setCalibrated(); },
            [](Ccal_base* m) { static_cast<CcalPrjCap*>(m)->invalidate(); } },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.model->clName());
        EXPECT_FALSE(c.model->isCalibrated());
        c.set(c.model);
        EXPECT_TRUE(c.model->isCalibrated());
        const Tmodel copy(c.model->clone());
        EXPECT_TRUE(copy->isCalibrated());
        c.invalidate(c.model);
        EXPECT_FALSE(c.model->isCalibrated());
        // Invalidating the source leaves the flag its copy received.
        EXPECT_TRUE(copy->isCalibrated());
    }
    // The placeholders never are.
    EXPECT_FALSE(CcalCamera().isCalibrated());
    EXPECT_FALSE(CcalProjection().isCalibrated());
    // The pixel-grid camera is calibrated from construction, though the factory does not make it.
    EXPECT_TRUE(CcalCameraPixQuad().isCalibrated());
}

TEST(CcalPrjPlanes, ResetEmptiesTheListsAndKeepsThePosition)
{
    CcalPrjPlanes m;
    // The position starts as NaN, which is why same treats two NaNs as equal.
    EXPECT_TRUE(std::isnan(m.position().x));
    fill(m);
    ASSERT_EQ(m.count(), 2u);
    // Reset empties the code and plane lists and restores the settings to 0, true, all 0 and all
    // 255. It keeps the position and the calibrated flag.
    m.reset(true);
    EXPECT_EQ(m.count(), 0u);
    EXPECT_TRUE(m.codes().empty());
    EXPECT_TRUE(m.planes().empty());
    const auto& s = m.settings();
    EXPECT_EQ(s.value, 0);
    EXPECT_TRUE(s.flag);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(s.first[k], 0);
        EXPECT_EQ(s.second[k], 255);
    }
    EXPECT_EQ(m.position().x, 1);
    EXPECT_EQ(m.position().y, 2);
    EXPECT_EQ(m.position().z, 3);
    EXPECT_TRUE(m.isCalibrated()); // reset leaves the flag alone

    // A model from the factory has been reset.
    const Tmodel made(Ccal_base::createByType(7));
    const auto& ms = static_cast<CcalPrjPlanes&>(*made).settings();
    EXPECT_TRUE(ms.flag);
    EXPECT_EQ(ms.second[2], 255);
}

TEST(CcalPrjPlanes, KeepsPlanesAsGiven)
{
    CcalPrjPlanes m;
    for (int32_t code = 0; code < 100; ++code)
        m.append(code - 50, { 0, 0, 2.0 * code, -4.0 });
    ASSERT_EQ(m.codes().size(), 100u);
    ASSERT_EQ(m.planes().size(), 100u);
    EXPECT_EQ(m.codes()[10], -40);
    EXPECT_EQ(m.planes()[10].C, 20); // not normalised
    EXPECT_EQ(m.planes()[10].D, -4);
    // Clearing empties the planes and the codes together, and count follows them.
    m.clearPlanes();
    EXPECT_EQ(m.count(), 0u);
    EXPECT_TRUE(m.planes().empty());
}

TEST(CcalLaser, ResetMakesThePlaneInvalid)
{
    CcalLaser m;
    // Plane and direction start invalid. Reset invalidates the plane again but keeps the direction
    // and the number set by fill.
    EXPECT_FALSE(m.plane().isValid());
    EXPECT_FALSE(m.direction().isValid());
    fill(m);
    ASSERT_TRUE(m.plane().isValid());
    m.reset(true);
    EXPECT_FALSE(m.plane().isValid());
    EXPECT_TRUE(m.direction().isValid());
    EXPECT_EQ(m.number(), 3);
}

TEST(CcalPrjCap, ResetChangesNothing)
{
    CcalPrjCap m;
    fill(m);
    const std::vector<double> before = fingerprint(m);
    // Reset leaves every value the fingerprint reads unchanged, the flag included.
    m.reset(true);
    EXPECT_TRUE(same(fingerprint(m), before));
}

TEST(CcalCameraPixQuad, LeavesIdealCoordinatesUnchanged)
{
    CcalCameraPixQuad m;
    fill(m);
    double x = 1.5, y = -2.5;
    // For the pixel-grid model, undistort and distort leave the coordinates exactly as they are,
    // even after fill changed its pixel size and flip.
    m.undistort(x, y);
    EXPECT_EQ(x, 1.5);
    EXPECT_EQ(y, -2.5);
    m.distort(x, y);
    EXPECT_EQ(x, 1.5);
    EXPECT_EQ(y, -2.5);
}

// Every class name is its own, and no two classes share a code.
TEST(Ccal_base, NamesAndCodesAreDistinct)
{
    std::vector<Tmodel> models;
    models.emplace_back(new CcalCamera);
    models.emplace_back(new CcalCameraPixQuad);
    models.emplace_back(new CcalCameraCap);
    models.emplace_back(new CcalCameraOpenCV);
    models.emplace_back(new CcalProjection);
    models.emplace_back(new CcalPrjPlanes);
    models.emplace_back(new CcalPrjCap);
    models.emplace_back(new CcalLaser);
    models.emplace_back(new CcalMotionLin);
    models.emplace_back(new CcalMotionRot);
    for (const Tmodel& m : models) {
        SCOPED_TRACE(m->clName());
        // Each model's code, minus 1, picks its own name, so a shared or shifted code would show
        // up as a mismatch.
        EXPECT_STREQ(m->clName(), c_names[m->clType() - 1]);
    }
}
