/*
 * Tests the ADC-box node and the plain telegram device node against a trigger-box emulator on the
 * same port. Commands leave as short telegrams, and channel readings come back as byte-swapped hex
 * words that are scaled by the channel's Gain_Cn and Offset_Cn items. Each fixture builds the
 * emulator before the node and then initialises the node, so the connection finds the emulator
 * already listening. The emulator logs every telegram it receives so the tests can inspect them by
 * control code.
 */
#include "scn/ChardwareADCBox.h"

#include "CpropItem.h"
#include "CquentaDevice.h"
#include "protocol/CthrowQuenta.h"
#include "testFiles.h"
#include "testTelegram.h"

#include <gtest/gtest.h>

using namespace scan;
using namespace testTelegram;

namespace {

// Must match the port=22 setting given to every device below, or the node would not reach the
// emulator.
constexpr int kPort = 22;

CquentaDevice& makeDevice(int kind, const std::string& name)
{
    auto* device = new CquentaDevice(kind, name);
    device->prSet("port=22", false);
    return *device;
}

/// An ADC-box node over the real telegram device, connected to the emulator.
struct Tadc
{
    TtrgBoxEmulator emulator { kPort };
    ChardwareADCBox node { makeDevice(2, "ADCBox") };

    Tadc() { node.dvInitialize(); }

    // Filters the emulator's log by control byte: 0x20 selects short command telegrams and ENQ
    // selects read requests.
    std::vector<Treceived> sent(unsigned char control) const
    {
        std::vector<Treceived> out;
        for (const auto& r : emulator.received()) {
            if (r.control == control)
                out.push_back(r);
        }
        return out;
    }
};

} // namespace

TEST(ChardwareADCBox, CommandsTravelWithCode32)
{
    Tadc t;
    for (int command : { 0, 5, 7, 12, 19, 20, -1 })
        t.node.sendCommand(command);
    std::vector<std::string> texts;
    for (const auto& r : t.sent(0x20))
        texts.push_back(r.command);
    // Commands outside the handled range, here 20 and -1, still send a telegram filled with four
    // blanks, so all seven commands appear.
    EXPECT_EQ((std::vector<std::string> { "LON0", "LON5", "LOF1", "SAM0", "SAM7", "    ", "    " }),
        texts);
}

TEST(ChardwareADCBox, ReadingsAreSwappedAndCalibrated)
{
    struct Tcase
    {
        std::string word; // as the box sends it: the raw value with its bytes swapped
        std::string gain, offset;
        double expected;
    };
    // The box's word is read as hex with its two bytes swapped, so 3412 becomes 0x1234 = 4660. The
    // channel's calibration is then applied as gain * raw + offset, which for 0100 gives 2.5 * 1 -
    // 1 = 1.5.
    const Tcase cases[] = {
        { "3412", "1", "0", 4660.0 }, // raw 0x1234
        { "F0FF", "1", "0", 65520.0 }, // raw 65520
        { "F1FF", "1", "0", 65535.0 }, // raw 65521 counts as 65535
        { "0100", "2.5", "-1", 2.5 * 1 - 1 }, // raw 1
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        Tadc t;
        t.emulator.edit([&](TtrgBoxEmulator::Tscript& s) { s.lem = c.word; });
        // Calibration items are set after the node is initialised, and the read uses the values
        // current at the time of the call.
        t.node.prSet("Gain_C3=" + c.gain, false);
        t.node.prSet("Offset_C3=" + c.offset, false);
        double value = 0;
        t.node.readChannelData(3, value);
        EXPECT_DOUBLE_EQ(c.expected, value);
        EXPECT_EQ("LEM3", t.sent(ENQ).back().command);
    }
}

TEST(ChardwareADCBox, SeriesOfReadings)
{
    Tadc t;
    CbaseVecN<double> values { 9.0 };
    t.node.readChannelData(1, values);
    // The series reply holds two swapped words, giving 4660 and 1, and these replace the vector's
    // earlier 9.0 rather than being appended to it.
    EXPECT_EQ((CbaseVecN<double> { 4660.0, 1.0 }), values);
    EXPECT_EQ("LWM1", t.sent(ENQ).back().command);

    t.emulator.edit([](TtrgBoxEmulator::Tscript& s) { s.lwm = ""; });
    t.node.readChannelData(1, values);
    // An empty reply yields an empty series, not an error.
    EXPECT_TRUE(values.empty());

    t.emulator.edit([](TtrgBoxEmulator::Tscript& s) { s.lwm = "3412010"; });
    // A seven-character reply does not split into four-character words and is rejected as a
    // protocol data error.
    testFiles::expectThrow<CthrowQuenta>(
        [&] { t.node.readChannelData(1, values); }, CthrowQuenta::ERR_protDATA);
}

TEST(ChardwareADCBox, ChannelLimits)
{
    Tadc t;
    struct Tcase
    {
        std::string gain, offset;
        double lower, upper;
    };
    // Limits are the calibrated ends of the raw range 0 to 65520, ordered low to high. Gain -1
    // swaps them to -65520 and 0; gain 0.5 with offset 10 gives 10 and 0.5 * 65520 + 10 = 32770.
    const Tcase cases[]
        = { { "1", "0", 0, 65520 }, { "-1", "0", -65520, 0 }, { "0.5", "10", 10, 32770 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gain);
        t.node.prSet("Gain_C5=" + c.gain, false);
        t.node.prSet("Offset_C5=" + c.offset, false);
        Cvector2<double> limits;
        t.node.getChannelLimits(5, limits);
        EXPECT_DOUBLE_EQ(c.lower, limits[0]);
        EXPECT_DOUBLE_EQ(c.upper, limits[1]);
    }
}

TEST(ChardwareADCBox, CalibrationItemsFollowTheDevicesItems)
{
    ChardwareADCBox node(makeDevice(2, "ADCBox"));
    std::vector<std::string> keys;
    for (const CpropItem* item : node.prGetList())
        keys.push_back(item->getName());
    // The device's own port and baud items come first, then one Offset/Gain pair for each of the
    // six channels numbered from 0.
    EXPECT_EQ((std::vector<std::string> { "port", "baud", "Offset_C0", "Gain_C0", "Offset_C1",
                  "Gain_C1", "Offset_C2", "Gain_C2", "Offset_C3", "Gain_C3", "Offset_C4", "Gain_C4",
                  "Offset_C5", "Gain_C5" }),
        keys);
    EXPECT_EQ("ADCBox", std::string(node.tkName()));
    EXPECT_EQ(ChardwareDefs::NT_ADC_BOX, node.clType());
    EXPECT_EQ("ADCBox", node.dvName());
    EXPECT_EQ(6u, node.channels().size());
    EXPECT_EQ(1.0, node.channels()[0].gain);
}

TEST(ChardwareQuentaDevice, ShortTelegramsAlwaysCarryCode32)
{
    TtrgBoxEmulator emulator(kPort);
    ChardwareQuentaDevice node(makeDevice(0, "QuentaDevice"));
    node.dvInitialize();
    // This short telegram is sent before any read, so it is the first entry the emulator records,
    // checked as index 0 below.
    node.sendShortTelegram("XYZ ", ENQ);
    CbaseVecN<unsigned char> data;
    // readData sends the command and returns the reply's payload bytes; the emulator answers RZ
    // with +000042.
    node.readData("RZ  ", data);
    EXPECT_EQ("+000042", std::string(data.begin(), data.end()));
    CbaseVecN<unsigned char> out { '1', '2' };
    node.writeData("SVT ", out);
    // writeData sends its bytes as the telegram payload, and the emulator keeps them as text.
    EXPECT_EQ("12", emulator.written());
    const auto got = emulator.received();
    ASSERT_GE(got.size(), 1u);
    EXPECT_EQ(0x20, got[0].control);
    EXPECT_EQ("XYZ ", got[0].command);
    EXPECT_EQ("QuentaDevice", std::string(node.tkName()));
    EXPECT_EQ(ChardwareDefs::NT_QUENTA_DEVICE, node.clType());
}
