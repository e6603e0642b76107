/*
 * Exercises the composite sensor, which keeps references to other sensors, including other
 * composites, and answers queries and runs measuring steps by walking its members in insertion
 * order. The helper sensors are built without hardware. TcameraSensor has a chosen number of
 * camera entries. TlaserSensor has one calibrated camera and a laser plane, and its 2D data are
 * injected; give3dLine injects 3D data directly. The tests check how counts, validity and
 * positions combine over members, how pushed data are numbered per single sensor, and what happens
 * when a member fails, is listed twice, or is removed or destroyed. They also check that an
 * insertion that would form a cycle is refused with a warning.
 */
#include "scn/CsensorComposite.h"

#include "../cal/testViews.h"
#include "cal/CcalLaser.h"
#include "scn/CscanData.h"
#include "scn/CsensorCamera.h"
#include "scn/CsensorCameraLaser.h"
#include "scn/CsensorThrow.h"
#include "testLogRecorder.h"
#include "testSensorHelpers.h"

#include <cmath>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

using namespace scan;
using testSensor::errorOf;
using testViews::P3;
using testViews::V2;

namespace {

// Adds a default id to the composite's constructor and changes nothing else.
class Tcomposite : public CsensorComposite
{
public:
    explicit Tcomposite(const std::string& id = "verbund")
        : CsensorComposite(id)
    {
    }
};

/// A camera sensor with `cameras` camera entries without hardware.
class TcameraSensor : public CsensorCamera
{
public:
    // With the default of zero entries the sensor has no cameras; a composite holding such a
    // sensor reports itself invalid and uncalibrated. The using-declaration lets the tests read
    // the status directly.
    explicit TcameraSensor(const std::string& id, unsigned cameras = 0)
        : CsensorCamera(id)
    {
        for (unsigned i = 0; i < cameras; ++i)
            getCameraContainer().insert();
    }
    using CsensorSingle::status;
};

// The plane with coefficients (0, 0, 1, -2), i.e. z = 2; this is why the composite's light
// position and every pushed laser point are expected to have z equal to 2.
math::Cplane3<double> laserPlane()
{
    math::Cplane3<double> plane;
    plane.set(0, 0, 1, -2);
    return plane;
}

/// A calibrated camera-laser sensor with one camera without hardware; its 2D data come from
/// outside.
class TlaserSensor : public CsensorCameraLaser
{
public:
    // The camera model is built from two points and kept as a member, so tests can project plane
    // points with it and compare its centre with the composite's answer.
    explicit TlaserSensor(const std::string& id)
        : CsensorCameraLaser(id)
        , camera(testViews::camera(P3(30, 0, 100), P3(0, 0, 0)))
    {
        // One camera entry with that model and one light source whose laser lies on laserPlane()
        // and is marked calibrated; a composite holding only this sensor therefore reports
        // isCalibrated() true.
        getCameraContainer().insert();
        getCameraContainer().setCalibration(0, camera);
        getLightSourceContainer().insert();
        CcalLaser laser;
        laser.setPlane(laserPlane());
        laser.setCalibrated();
        getLightSourceContainer().setCalibration(0, laser);
    }
    using CsensorSingle::status;

    /// Two 2D lines of points on the laser plane.
    void insertLines()
    {
        // Two lines on camera 0: the first from the plane points (0,0) and (1,0), the second from
        // the single point (0,5); meCalculate3D turns them into the two 3D lines the push test
        // counts.
        CbaseVecN<CbaseVecN<V2>> lines { { pixelOf(0, 0), pixelOf(1, 0) }, { pixelOf(0, 5) } };
        insert2dData(0, lines);
    }
    V2 pixelOf(double u, double v) const
    {
        // Projects the plane point at parameters (u, v) into the camera, so the computed 3D points
        // come back on the laser plane, z = 2.
        return testViews::pixel(camera, laserPlane().pointAt(u, v));
    }

    CcalCameraCap camera;
};

/// A camera sensor whose one block of one 3D line comes from outside.
void give3dLine(TcameraSensor& sensor)
{
    // One block holding one line with the single point (1, 2, 3), whose z of 3 the push test looks
    // for; info has one entry to match the one block.
    CbaseVecN<CbaseVecN<Cvector3<double>>> lines { { Cvector3<double>(1, 2, 3) } };
    CbaseVecN<CsensorDefs::Tinfo> info { { 0, 0, 0, 0 } };
    sensor.set3dData(lines, info);
}

std::vector<const Csensor3d*> membersOf(const CsensorComposite& c)
{
    // Copies the direct members in list order, so tests can compare identity and order with plain
    // vectors of pointers.
    return std::vector<const Csensor3d*>(c.getSensorList().begin(), c.getSensorList().end());
}

} // namespace

TEST(CsensorComposite, Identity)
{
    // The test deletes the created sensor through the unique_ptr.
    std::unique_ptr<Csensor3d> sensor(CsensorComposite::objectCreate("v-1"));
    EXPECT_STREQ("SensorComposite", sensor->tkName());
    EXPECT_STREQ("SensorComposite", CsensorComposite::objectName());
    EXPECT_EQ(CsensorDefs::ST_COMPOSITE, sensor->clType());
    EXPECT_EQ(4, CsensorComposite::classType());
    EXPECT_EQ("v-1", sensor->getID());
}

TEST(CsensorComposite, EmptyCompositeDoesNothing)
{
    // With no members every query is false or zero, and each measuring step and the push run
    // without error and write nothing into the scan data.
    Tcomposite c;
    EXPECT_FALSE(c.isValid());
    EXPECT_FALSE(c.isInitialized());
    EXPECT_FALSE(c.isCalibrated());
    EXPECT_EQ(0u, c.ssNumber());
    EXPECT_EQ(0u, c.getSensorNumber());
    EXPECT_EQ(0u, c.cmNumber(0));
    EXPECT_EQ(0u, c.lsNumber(0));
    CscanData data;
    c.mePreparation();
    c.meAcquisition();
    c.meCalculate2D();
    c.meCalculate3D();
    c.meTransform();
    c.mePush3dData(data, 0);
    EXPECT_TRUE(data.scnScriptInfo().empty());
    EXPECT_EQ(0u, data.scnVecData().size());
}

TEST(CsensorComposite, QueriesCombineTheMembers)
{
    // Layout: c holds laser and inner, and inner holds camera and the same laser, so the laser is
    // reached twice.
    TlaserSensor laser("l");
    TcameraSensor camera("c", 2);
    TcameraSensor empty("e");
    Tcomposite inner("inner");
    inner.insertSensor(camera);
    inner.insertSensor(laser);
    Tcomposite c;
    c.insertSensor(laser);
    c.insertSensor(inner);
    // getSensorNumber counts direct members (2); ssNumber counts single sensors through nested
    // composites (laser, camera, laser = 3).
    EXPECT_EQ(2u, c.getSensorNumber());
    EXPECT_EQ(3u, c.ssNumber());
    EXPECT_TRUE(c.isValid());
    EXPECT_FALSE(c.isInitialized()); // no camera has hardware
    EXPECT_FALSE(c.isCalibrated()); // the camera sensor's models are placeholders
    // cmNumber and lsNumber take a direct-member index. Index 0 is the laser sensor, with one
    // camera and one light. Index 1 is the inner composite, which answers 0 although it holds a
    // two-camera sensor. Indices 2 and 7 lie past the end and answer 0.
    const struct
    {
        unsigned index, cameras, lights;
    } members[] = { { 0, 1, 1 }, { 1, 0, 0 }, { 2, 0, 0 }, { 7, 0, 0 } };
    for (const auto& m : members) {
        SCOPED_TRACE(m.index);
        EXPECT_EQ(m.cameras, c.cmNumber(m.index));
        EXPECT_EQ(m.lights, c.lsNumber(m.index));
    }
    // Without an index the composite answers 0.
    EXPECT_EQ(0u, c.cmNumber());
    EXPECT_EQ(0u, c.lsNumber());
    // Inside inner, index 0 is the camera sensor, whose two entries are counted.
    EXPECT_EQ(2u, inner.cmNumber(0u));

    Tcomposite calibrated;
    calibrated.insertSensor(laser);
    EXPECT_TRUE(calibrated.isCalibrated());
    // A member without camera entries makes the whole composite invalid and uncalibrated, though
    // the laser alone was enough for isCalibrated() to be true.
    calibrated.insertSensor(empty);
    EXPECT_FALSE(calibrated.isValid());
    EXPECT_FALSE(calibrated.isCalibrated());
}

TEST(CsensorComposite, PositionsOfMembers)
{
    TlaserSensor laser("l");
    TcameraSensor camera("c", 1);
    Tcomposite c;
    c.insertSensor(camera);
    c.insertSensor(laser);
    const math::Cpoint3<double> centre = laser.camera.centre();
    // The short overload looks up direct member 1, the laser sensor, and its camera 0 sits at the
    // centre of its model; only x and z are compared.
    const math::Cpoint3<double> pos = c.getCameraPos(short(1), short(0));
    EXPECT_EQ(centre.x, pos.x);
    EXPECT_EQ(centre.z, pos.z);
    // The light position is the laser sensor's own answer, which lies on the plane z = 2.
    const math::Cpoint3<double> light = c.getLightSourcePos(short(1), short(0));
    EXPECT_EQ(laser.getLightSourcePos(0u, 0u).z, light.z);
    EXPECT_NEAR(2.0, light.z, 1e-12);
    // A camera sensor knows no positions.
    EXPECT_TRUE(std::isnan(c.getCameraPos(short(0), short(0)).x));
    // Indices 2 and 3 lie past the end and -1 is negative; each gives the zero point for both
    // camera and light, unlike the NaN given for an existing member without positions.
    const short noMember[] = { 2, 3, -1 };
    for (short m : noMember) {
        SCOPED_TRACE(m);
        for (const math::Cpoint3<double>& p :
            { c.getCameraPos(m, short(0)), c.getLightSourcePos(m, short(0)) }) {
            EXPECT_EQ(0.0, p.x);
            EXPECT_EQ(0.0, p.y);
            EXPECT_EQ(0.0, p.z);
        }
    }
    // The interface's overload knows no positions of a composite.
    EXPECT_TRUE(std::isnan(c.getCameraPos(1u, 0u).x));
    EXPECT_TRUE(std::isnan(c.getLightSourcePos(1u, 0u).x));
}

TEST(CsensorComposite, PushNumbersTheSingleSensorsOneAfterAnother)
{
    // sensorIndex is both the number given to mePush3dData and the first sensor number created in
    // the scan data; the laser sensor always comes first, directly or inside inner, and the camera
    // sensor comes after it.
    const struct
    {
        const char* name;
        bool nested; // the laser sensor inside an inner composite
        unsigned sensorIndex;
    } cases[] = {
        { "index 0", false, 0 },
        { "index 5", false, 5 },
        { "nested", true, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TlaserSensor laser("l");
        TcameraSensor camera("c", 1);
        Tcomposite inner("inner");
        Tcomposite composite;
        if (c.nested) {
            inner.insertSensor(laser);
            composite.insertSensor(inner);
        } else {
            composite.insertSensor(laser);
        }
        composite.insertSensor(camera);

        CscanData data;
        // The scan data get an operation and one object for each of three sensor numbers from
        // sensorIndex on; the third number stays empty and shows that exactly two single sensors
        // wrote.
        data.createOperation("Measure()", c.sensorIndex);
        for (unsigned s = c.sensorIndex; s < c.sensorIndex + 3; ++s)
            data.createObject(s, 0);
        // Preparation alone gives both members status 5, and the same value is expected again
        // after the push.
        composite.mePreparation();
        EXPECT_EQ(5, laser.status());
        EXPECT_EQ(5, camera.status());
        laser.insertLines();
        CbaseVecN<CbaseVecN<V2>> none;
        // The camera sensor gets an empty 2D set for camera 0 and its 3D data directly, so its
        // pushed data are the single injected line.
        camera.insert2dData(0, none);
        give3dLine(camera);
        composite.meCalculate3D();
        EXPECT_EQ(2u, laser.get3dData().size());
        composite.meTransform();
        // Nesting changes nothing: in both layouts the laser writes under sensorIndex.
        composite.mePush3dData(data, c.sensorIndex);
        EXPECT_EQ(5, laser.status());
        EXPECT_EQ(5, camera.status());
        // The laser sensor writes under the first number, the camera sensor under the next.
        EXPECT_EQ(1u, data.getMeNumber(0, c.sensorIndex, 0));
        EXPECT_EQ(1u, data.getMeNumber(0, c.sensorIndex + 1, 0));
        EXPECT_EQ(0u, data.getMeNumber(0, c.sensorIndex + 2, 0));
        CscanData::Tlines lines;
        data.getData(0, 0, c.sensorIndex, 0, lines);
        ASSERT_EQ(2u, lines.size());
        // The laser's first point lies on the plane z = 2; the camera's first point is the
        // injected (1, 2, 3).
        EXPECT_NEAR(2.0, lines[0][0].z, 1e-9);
        data.getData(0, 0, c.sensorIndex + 1, 0, lines);
        ASSERT_EQ(1u, lines.size());
        EXPECT_EQ(3.0, lines[0][0].z);
    }
}

// A member listed twice runs every step twice: its status machine refuses the second run.
TEST(CsensorComposite, MemberListedTwiceRunsTheStepTwice)
{
    // The default camera sensor has no camera entries; both counts see two entries for the one
    // object.
    TcameraSensor camera("c");
    Tcomposite c;
    c.insertSensor(camera);
    c.insertSensor(camera);
    EXPECT_EQ(2u, c.getSensorNumber());
    EXPECT_EQ(2u, c.ssNumber());
    c.mePreparation();
    // Preparation ran twice without throwing, but the second acquisition throws error 25, leaving
    // the status the first acquisition set.
    EXPECT_EQ(25, errorOf<CsensorThrow>([&] { c.meAcquisition(); }));
    EXPECT_EQ(1, camera.status());
}

// A member's failure stops the step: members before it have run it, members after it have not.
TEST(CsensorComposite, MemberFailureStopsTheStep)
{
    TcameraSensor first("first");
    TcameraSensor failing("failing", 1);
    TcameraSensor last("last");
    Tcomposite c;
    c.insertSensor(first);
    c.insertSensor(failing);
    c.insertSensor(last);
    // Only first and last are prepared directly, so failing, the middle member with a camera, is
    // the one that throws.
    first.mePreparation();
    last.mePreparation();
    // The failing member has a camera but was never prepared.
    EXPECT_EQ(24, errorOf<CsensorThrow>([&] { c.meAcquisition(); }));
    // first advanced to status 1, failing stays at 0, and last keeps its prepared 5 because the
    // step never reached it.
    EXPECT_EQ(1, first.status());
    EXPECT_EQ(0, failing.status());
    EXPECT_EQ(5, last.status());
    // The next step gives the same split: first moves on to 2, while last is again untouched.
    EXPECT_EQ(24, errorOf<CsensorThrow>([&] { c.meCalculate2D(); }));
    EXPECT_EQ(2, first.status());
    EXPECT_EQ(5, last.status());
}

TEST(CsensorComposite, DestroyedAndRemovedMembersLeaveTheList)
{
    // The sensors are owned by these unique_ptrs; resetting one destroys it while the composite
    // still lists it.
    auto a = std::make_unique<TcameraSensor>("a");
    auto b = std::make_unique<TcameraSensor>("b");
    auto d = std::make_unique<TcameraSensor>("d");
    Tcomposite c;
    c.insertSensor(*a);
    c.insertSensor(*b);
    c.insertSensor(*d);
    b.reset();
    // Destroying b removed just its entry and kept a and d in their order.
    EXPECT_EQ(2u, c.getSensorNumber());
    EXPECT_EQ((std::vector<const Csensor3d*> { a.get(), d.get() }), membersOf(c));

    TcameraSensor stranger("s");
    // Removing a sensor that was never inserted leaves the list as it is.
    c.removeSensor(stranger);
    EXPECT_EQ(2u, c.getSensorNumber());
    c.removeSensor(*a);
    EXPECT_EQ((std::vector<const Csensor3d*> { d.get() }), membersOf(c));
    EXPECT_FALSE(c.ooConnected(*a));
    // A removed sensor is no longer watched: destroying it changes nothing.
    c.insertSensor(*a);
    c.removeSensor(*a);
    a.reset();
    EXPECT_EQ((std::vector<const Csensor3d*> { d.get() }), membersOf(c));

    // A destroyed composite member leaves too.
    auto inner = std::make_unique<Tcomposite>("inner");
    c.insertSensor(*inner);
    inner.reset();
    EXPECT_EQ((std::vector<const Csensor3d*> { d.get() }), membersOf(c));
}

// A sensor listed twice must not stay behind as a dangling entry: destroying it removes every
// entry, and removing one entry keeps the composite watching the sensor for the other.
TEST(CsensorComposite, MemberListedTwiceLeavesCompletely)
{
    // a is listed first and third, with b between them.
    auto a = std::make_unique<TcameraSensor>("a");
    TcameraSensor b("b");
    Tcomposite c;
    c.insertSensor(*a);
    c.insertSensor(b);
    c.insertSensor(*a);
    // removeSensor drops only the first entry of a, leaving b then a, and the composite still
    // observes a for the remaining entry.
    c.removeSensor(*a);
    EXPECT_EQ((std::vector<const Csensor3d*> { &b, a.get() }), membersOf(c));
    EXPECT_TRUE(c.ooConnected(*a));
    // a is now listed twice again; destroying it clears both entries, and ssNumber sees only b.
    c.insertSensor(*a);
    a.reset();
    EXPECT_EQ((std::vector<const Csensor3d*> { &b }), membersOf(c));
    EXPECT_EQ(1u, c.ssNumber());
}

// A composite that would contain itself is refused with a Warning: the sums and the steps
// would recurse without end.
TEST(CsensorComposite, RefusesToContainItself)
{
    // Shared ending of every expected warning text; each case puts the ids of the sensor and of
    // the composite before it.
    const std::string text = " eingefügt, da dieser sich sonst selbst enthielte.";
    Tcomposite x("X");
    Tcomposite y("Y");
    Tcomposite z("Z");
    TcameraSensor camera("cam");
    // Layout: X holds Y and the camera, and Y holds Z, so X reaches Z through Y.
    y.insertSensor(z);
    x.insertSensor(y);
    x.insertSensor(camera);
    // Each case inserts a sensor that already contains the target, directly or through one or two
    // levels, so the insertion would close a cycle.
    const struct
    {
        const char* name;
        Tcomposite& target;
        Csensor3d& member;
        std::string message;
    } cases[] = {
        { "itself", x, x, "Der Sensor X wird nicht in den Sensorverbund X" + text },
        { "a cycle of two", y, x, "Der Sensor X wird nicht in den Sensorverbund Y" + text },
        { "a cycle of three", z, x, "Der Sensor X wird nicht in den Sensorverbund Z" + text },
        { "its own member", z, y, "Der Sensor Y wird nicht in den Sensorverbund Z" + text },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<const Csensor3d*> before = membersOf(c.target);
        TlogRecorder log;
        // A refused insertion leaves the members unchanged and logs exactly one warning at level
        // 300.
        c.target.insertSensor(c.member);
        EXPECT_EQ(before, membersOf(c.target));
        ASSERT_EQ(1u, log.entries.size());
        EXPECT_EQ(ClogDefs::LT_WARNING, log.entries[0].type);
        EXPECT_EQ(300, log.entries[0].level);
        EXPECT_EQ(c.message, log.entries[0].text);
    }
    // The refused cases added nothing: X still counts only the camera as a single sensor.
    EXPECT_EQ(1u, x.ssNumber());
    // A composite nested twice without a cycle is accepted.
    TlogRecorder log;
    // Z is already reached through Y, but inserting it directly into X closes no cycle, so X gets
    // a third direct member and nothing is logged.
    x.insertSensor(z);
    EXPECT_EQ(3u, x.getSensorNumber());
    EXPECT_TRUE(log.entries.empty());
    EXPECT_TRUE(x.contains(camera));
    EXPECT_TRUE(x.contains(z));
    // Containment holds in one direction only: Z does not contain the composite that holds it.
    EXPECT_FALSE(z.contains(x));
}
