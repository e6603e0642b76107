/*
 * Tests ChardwareTrBox against a trigger-box emulator on port 21. Each TboxNode creates a
 * CbaseTriggerBox set to that port, wraps it in the node and initialises it; after that, the
 * status string scripted into the emulator decides which commands the node sends. commands() keeps
 * only frames with control code 0x20, so tests compare the command telegrams in order. The tests
 * cover automatic and manual mode, trigger source and mode, channel activation, refusal of
 * channels above nine, and reading the box's values.
 */
#include "scn/ChardwareTrBox.h"

#include "CbaseTriggerBox.h"
#include "scn/CscanThrow.h"
#include "testTelegram.h"

#include <gtest/gtest.h>

using namespace scan;
using namespace testTelegram;

namespace {

constexpr int kPort = 21;

/// A trigger-box node over the real device, initialised against the emulator.
struct TboxNode
{
    // Declared before node: members are built in this order, so the emulator is listening when the
    // constructor body initialises the node.
    TtrgBoxEmulator emulator { kPort };
    ChardwareTrBox node { makeDevice() };

    TboxNode() { node.dvInitialize(); }

    // The device is created on the heap and handed to the node by reference; "port=21" must agree
    // with kPort so that it reaches this emulator.
    static CbaseTriggerBox& makeDevice()
    {
        auto* device = new CbaseTriggerBox;
        device->prSet("port=21", false);
        return *device;
    }
    void status(const std::string& text)
    {
        // Changes the scripted status after construction, so initialisation ran against the
        // emulator's default script.
        emulator.edit([&](TtrgBoxEmulator::Tscript& s) { s.status = text; });
    }
    /// The commands the node sent (control code 32), in order.
    std::vector<std::string> commands() const
    {
        std::vector<std::string> out;
        for (const auto& r : emulator.received()) {
            if (r.control == 0x20)
                out.push_back(r.command);
        }
        return out;
    }
};

using Tcommands = std::vector<std::string>;

} // namespace

TEST(ChardwareTrBox, AutomaticModeCommands)
{
    struct Tcase
    {
        const char* what;
        std::string status;
        int channel;
        Tcommands sent;
    };
    // In the status, the first field is A (automatic) or E, the second is the current channel and
    // the fifth is the box's automatic channel. Channel 255 means "use the fifth field": with
    // "E;3;...;7" it sends MA7. Nothing is sent only when the box is already automatic on the
    // requested channel. For example, "A;7;...;5" with 255 targets 5, which differs from 7, so MA5
    // is sent.
    const Tcase cases[] = {
        { "automatic on that channel", "A;3;00000000;+000000;2;   E;E;0", 3, {} },
        { "automatic on another channel", "A;2;00000000;+000000;2;   E;E;0", 3, { "MA3 " } },
        { "manual", "E;3;00000000;+000000;2;   E;E;0", 3, { "MA3 " } },
        { "the automatic channel", "E;3;00000000;+000000;7;   E;E;0", 255, { "MA7 " } },
        { "the automatic channel in automatic mode", "A;7;00000000;+000000;5;   E;E;0", 255,
            { "MA5 " } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh emulator and node per case keep earlier commands out of the comparison.
        TboxNode t;
        t.status(c.status);
        t.node.setAutomaticMode(static_cast<std::uint8_t>(c.channel));
        EXPECT_EQ(c.sent, t.commands());
    }
}

TEST(ChardwareTrBox, ModeAndChannelCommands)
{
    TboxNode t;
    // The last status field is the current trigger source 1, so PC1 sends nothing, while PC0 and
    // PC2 are sent.
    t.status("E;3;00000000;+000000;2;   E;E;1");
    t.node.setInternTriggerPC1(); // the source is 1 already
    t.node.setInternTriggerPC0();
    t.node.setInternTriggerPC2();
    t.node.setTriggerMode(static_cast<ChardwareTrBox::TtriggerMode>(3));
    t.node.setTriggerMode(ChardwareTrBox::TRIGGER_E);
    t.node.setTriggerMode(ChardwareTrBox::TRIGGER_I);
    t.node.setTriggerMode(ChardwareTrBox::TRIGGER_X);
    t.node.setManualMode();
    t.node.setChannelActiv(4);
    t.node.setChannelPassiv(9);
    // Commands are padded to four characters. Mode 3 is outside the trigger modes and sends
    // nothing. ME is sent although the status is already manual. Channels are written as two
    // digits: 4 becomes SA04.
    EXPECT_EQ((Tcommands { "PC0 ", "PC2 ", "TME ", "TMI ", "TMX ", "ME  ", "SA04", "SP09" }),
        t.commands());
}

// A channel of two digits would be cut to one and address another channel: it is refused.
TEST(ChardwareTrBox, ChannelsAboveNineAreRefused)
{
    TboxNode t;
    struct Tcase
    {
        const char* what;
        std::function<void()> call;
        std::string channel;
    };
    // The fifth field is C, which the MA case with channel 255 reports as channel "12", so that
    // case is refused as well.
    t.status("E;3;00000000;+000000;C;   E;E;0");
    const Tcase cases[] = {
        { "SA", [&] { t.node.setChannelActiv(10); }, "10" },
        { "SP", [&] { t.node.setChannelPassiv(200); }, "200" },
        { "MA", [&] { t.node.setAutomaticMode(10); }, "10" },
        { "MA of the status", [&] { t.node.setAutomaticMode(255); }, "12" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A plain try/catch is used instead of a helper so that the whole parameter list can be
        // compared: the channel as text, then "channel".
        try {
            c.call();
            ADD_FAILURE() << "nothing was thrown";
        } catch (const CscanThrow& ex) {
            EXPECT_EQ(CscanThrow::ERR_CNT_INDEX, ex.getError());
            EXPECT_EQ((std::vector<std::string> { c.channel, "channel" }), ex.getParameter());
        }
    }
    EXPECT_TRUE(t.commands().empty());
}

TEST(ChardwareTrBox, ReadsCopyTheBoxsValues)
{
    TboxNode t;
    // kFullStatus scripts every value that the reads below return; expectFullStatus checks the
    // decoded status record.
    t.status(kFullStatus);
    ChardwareTrBox::Tstatus status;
    t.node.readStatus(status);
    expectFullStatus(status);
    std::int32_t value = 0;
    t.node.readCounter(value);
    EXPECT_EQ(42, value);
    t.node.readDivider(value);
    EXPECT_EQ(100, value);
    t.node.readReturnPeriod(value);
    EXPECT_EQ(-7, value);
    std::uint8_t state = 0;
    t.node.readInput(state);
    EXPECT_EQ(0x09, state);
    t.node.readOutput(state);
    EXPECT_EQ(0x82, state);
    // The divider is written as a sign and six digits: 1500 becomes "+001500".
    t.node.setDivider(1500);
    EXPECT_EQ("+001500", t.emulator.written());
    EXPECT_EQ("TriggerBox", std::string(t.node.tkName()));
    EXPECT_EQ(ChardwareDefs::NT_TRIGGER_BOX, t.node.clType());
    // No name was given, so the node falls back to "Hardware"; prSearch finds the device's port
    // token through the node.
    EXPECT_EQ("Hardware", t.node.name());
    EXPECT_NE(nullptr, t.node.prSearch("port"));
}
