/*
 * Exercises the serial device. Its kind and name come from the constructor, and it exposes port
 * and baud properties. Whether it counts as initialized follows the state of its serial line
 * through initialize, reset, a direct close and deinitialize.
 */
#include "CquentaDevice.h"

#include "testFiles.h"
#include "testSerialPeer.h"

#include <gtest/gtest.h>

TEST(CquentaDevice, KindsAndNames)
{
    struct Tcase
    {
        int kind;
        const char* name;
    };
    const Tcase cases[] = { { 0, "QuentaDevice" }, { 2, "ADCBox" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CquentaDevice device(c.kind, c.name);
        EXPECT_EQ(CdeviceDefs::DEV_QUENTA, device.dvClassType());
        EXPECT_EQ(c.kind, device.kind());
        EXPECT_STREQ(c.name, device.dvName());
        EXPECT_STREQ(c.name, device.dvClassName());
        // The property name stays the same for both kinds, while the device and class names follow
        // the constructor argument.
        EXPECT_EQ("QuentaDevice", device.prGetName());
        EXPECT_NE(nullptr, device.prSearch("port"));
        EXPECT_NE(nullptr, device.prSearch("baud"));
    }
}

TEST(CquentaDevice, InitialisedExactlyWhileTheLineIsOpen)
{
    // The peer is created for port 13, the port set below, before the device opens its line.
    TserialPeer peer(13);
    CquentaDevice device(0, "QuentaDevice");
    device.prSet("port=13", false);
    device.prSet("baud=9600", false);
    EXPECT_FALSE(device.dvInitialized());
    device.dvInitialize();
    EXPECT_TRUE(device.dvInitialized());
    EXPECT_EQ(13, device.line().port());
    EXPECT_EQ(9600, device.line().baudrate());
    // Resetting keeps the line open, so the device stays initialized.
    device.dvReset(0); // purges the open line
    EXPECT_TRUE(device.dvInitialized());
    device.dvInitialize(); // reopens
    EXPECT_TRUE(device.dvInitialized());
    // Closing the line directly, without going through the device, is enough to clear
    // dvInitialized. The state is therefore read from the line, not kept in a separate flag.
    device.line().close();
    EXPECT_FALSE(device.dvInitialized());
    device.dvInitialize();
    device.dvDeinitialize();
    EXPECT_FALSE(device.dvInitialized());
    EXPECT_EQ(0u, device.dvGetDigitalOut());
    EXPECT_EQ(1, device.dvTriggerMode());
}
