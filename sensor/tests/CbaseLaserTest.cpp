/*
 * Checks CbaseLaser: its identification, initialisation and reset, and its digital I/O, which
 * answers zero and ignores writes. Only the input mask throws "not implemented". Setting the id
 * and the trigger mode works without the initialisation checks of the base class.
 */
#include "CbaseLaser.h"

#include "testFiles.h"

#include <gtest/gtest.h>

TEST(CbaseLaser, InitialisesResetsAndAnswersZero)
{
    CbaseLaser laser;
    EXPECT_EQ(CdeviceDefs::DEV_LASER, laser.dvClassType());
    EXPECT_STREQ("CbaseLaser", laser.dvClassName());
    EXPECT_STREQ("Laser", laser.dvName());
    EXPECT_EQ("CbaseLaser", laser.prGetName());
    EXPECT_FALSE(laser.dvInitialized());
    laser.dvInitialize();
    EXPECT_TRUE(laser.dvInitialized());
    // Any mode, negative or large, leaves the laser initialised.
    for (int mode : { 0, -3, 99 }) {
        laser.dvReset(mode);
        EXPECT_TRUE(laser.dvInitialized());
    }
    laser.dvSetID(7); // no initialisation check
    EXPECT_EQ(7, laser.dvGetID());
    EXPECT_EQ(0u, laser.dvGetDigitalOut());
    EXPECT_EQ(0u, laser.dvGetDigitalIn());
    EXPECT_EQ(0u, laser.dvGetDigitalOutMask());
    // The write is ignored: the outputs still read zero afterwards.
    laser.dvSetDigitalOut(0xFFu, 0x0Fu);
    EXPECT_EQ(0u, laser.dvGetDigitalOut());
    testFiles::expectThrow<Capi_Device::Cthrow>([&] { laser.dvGetDigitalInMask(); },
        Capi_Device::Cthrow::ERR_FUNC_NOT_IMPL, "dvGetDigitalInMask()");
    laser.dvDeinitialize();
    EXPECT_FALSE(laser.dvInitialized());
    EXPECT_EQ(1, laser.dvTriggerMode()); // without the initialisation check
    laser.dvSetTriggerMode(4);
}
