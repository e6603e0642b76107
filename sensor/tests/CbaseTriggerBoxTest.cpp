/*
 * Tests CbaseTriggerBox against an emulator on serial port 14. Initialisation sends one
 * identification request and keeps the reply. The divider, counter, return period, status and
 * input/output states are read and parsed from the emulator's script, which each test can edit.
 * Malformed replies must raise CthrowQuenta::ERR_protDATA, with the failing command or field as
 * extra information. A port change is only used by the next dvInitialize().
 */
#include "CbaseTriggerBox.h"

#include "protocol/CthrowQuenta.h"
#include "testFiles.h"
#include "testTelegram.h"

#include <gtest/gtest.h>

using namespace testTelegram;

namespace {

constexpr int kPort = 14;

/// A trigger box initialised against the emulator.
struct Tbox
{
    // Declared before `box`, so the emulator already listens when the constructor below
    // initialises the box.
    TtrgBoxEmulator emulator { kPort };
    CbaseTriggerBox box;

    Tbox()
    {
        box.prSet("port=14", false);
        box.dvInitialize();
    }
};

// Requires a data error whose extra information names the part that failed, for example "RS" for a
// truncated status.
void expectData(const std::function<void()>& action, const std::string& extra)
{
    try {
        action();
        ADD_FAILURE() << "nothing was thrown";
    } catch (const CthrowBase& ex) {
        EXPECT_EQ(CthrowQuenta::ERR_protDATA, ex.getError()) << ex.getExtErrStr(false);
        EXPECT_EQ(extra, ex.getEEI());
    }
}

} // namespace

TEST(CbaseTriggerBox, InitialiseReadsTheIdentification)
{
    Tbox t;
    EXPECT_TRUE(t.box.dvInitialized());
    EXPECT_EQ("TRGBOX V1.0", t.box.identification());
    const auto got = t.emulator.received();
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ("RGD ", got[0].command);
    // The identification request is sent as an enquiry, so its control character is ENQ.
    EXPECT_EQ(ENQ, got[0].control);
    EXPECT_EQ(CdeviceDefs::DEV_TRIGGERBOX, t.box.dvClassType());
    EXPECT_STREQ("TriggerBox", t.box.dvName());
    EXPECT_STREQ("CbaseTriggerBox", t.box.dvClassName());
    t.box.dvDeinitialize();
    EXPECT_FALSE(t.box.dvInitialized());
    EXPECT_FALSE(t.box.line().isOpen());
}

TEST(CbaseTriggerBox, DividerCounterAndPeriod)
{
    Tbox t;
    t.box.setDivider(1500);
    // 1500 is written as a sign and six digits.
    EXPECT_EQ("+001500", t.emulator.written());
    std::int32_t value = 0;
    // The emulator's default script answers divider 100, counter 42 and return period -7.
    t.box.readDivider(value);
    EXPECT_EQ(100, value);
    t.box.readCounter(value);
    EXPECT_EQ(42, value);
    t.box.readReturnPeriod(value);
    EXPECT_EQ(-7, value);
    // "+12" is too short for the expected signed field, so parsing the divider fails as "LongDez".
    t.emulator.edit([](TtrgBoxEmulator::Tscript& s) { s.divider = "+12"; });
    expectData([&] { t.box.readDivider(value); }, "LongDez");
}

TEST(CbaseTriggerBox, StatusFieldByField)
{
    Tbox t;
    t.emulator.edit([](TtrgBoxEmulator::Tscript& s) { s.status = kFullStatus; });
    Cquenta_trgBox::Tstatus status;
    // Preset to a value the full status must replace, so a field that the parser skipped would
    // show.
    status.flag3 = 9;
    t.box.readStatus(status);
    expectFullStatus(status);

    // "E" at 26 gives trigger mode 0; characters outside the letters keep the fields.
    t.emulator.edit(
        [](TtrgBoxEmulator::Tscript& s) { s.status = "?;3;00000000;+000000;2;   E;?;9"; });
    t.box.readStatus(status);
    EXPECT_EQ(1, status.automatic);
    EXPECT_EQ(0, status.triggerMode);
    EXPECT_EQ(1, status.mode2);
    EXPECT_EQ(2, status.internSource);

    t.emulator.edit([](TtrgBoxEmulator::Tscript& s) { s.status = "A;3;00000000;+000000;2;"; });
    expectData([&] { t.box.readStatus(status); }, "RS");
    t.emulator.edit(
        [](TtrgBoxEmulator::Tscript& s) { s.status = "A;g;00000000;+000000;2;   E;E;0"; });
    testFiles::expectThrow<CthrowQuenta>(
        [&] { t.box.readStatus(status); }, CthrowQuenta::ERR_protHEXASCII);
}

TEST(CbaseTriggerBox, InputAndOutputStates)
{
    Tbox t;
    std::uint8_t state = 0xFF;
    // Both reads overwrite the preset 0xFF: the script's defaults give outputs 0x82 and inputs
    // 0x09.
    t.box.readOutput(state);
    EXPECT_EQ(0x82, state);
    t.box.readInput(state);
    EXPECT_EQ(0x09, state);
    t.emulator.edit([](TtrgBoxEmulator::Tscript& s) {
        // Four characters for the inputs and a blank inside the outputs are both rejected, each
        // named by its command.
        s.input = "1001";
        s.output = "0100 000";
    });
    expectData([&] { t.box.readInput(state); }, "RI");
    expectData([&] { t.box.readOutput(state); }, "RO");
}

TEST(CbaseTriggerBox, SilentBoxLeavesItUninitialisedWithTheLineOpen)
{
    // A peer on the port that never answers.
    TserialPeer silent(kPort);
    CbaseTriggerBox box;
    box.prSet("port=14", false);
    // A short wait for the reply keeps the expected communication failure quick.
    box.line().getTimeouts().WRTO = 30;
    testFiles::expectThrow<CthrowQuenta>([&] { box.dvInitialize(); }, CthrowQuenta::ERR_protCOMMUN);
    EXPECT_FALSE(box.dvInitialized());
    // The failed initialisation leaves the line open; only dvDeinitialize() closes it.
    EXPECT_TRUE(box.line().isOpen());
    box.dvDeinitialize();
    EXPECT_FALSE(box.line().isOpen());
}

TEST(CbaseTriggerBox, PortChangeTakesEffectAtTheNextInitialisation)
{
    Tbox t;
    TtrgBoxEmulator other(15);
    // Setting the port only stores it: the open line stays on 14 until the next initialisation
    // reopens it on 15. The second emulator then receives exactly the identification request.
    t.box.prSet("port=15", false);
    EXPECT_EQ(kPort, t.box.line().port());
    t.box.dvInitialize();
    EXPECT_EQ(15, t.box.line().port());
    EXPECT_EQ(1u, other.received().size());
}
