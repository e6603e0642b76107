/*
 * Drives a trigger box by sending short text commands such as "MA3 " or "PC1 " with the node
 * command code. Status, counters and I/O are read through the device, which this node owns and
 * deletes. Mode changes read the status first and skip commands that would change nothing.
 */
#include "scn/ChardwareTrBox.h"

#include "CbaseTriggerBox.h"
#include "scn/CscanThrow.h"
#include "stdEmpty.h"

namespace scan {

namespace {

/// The control code of the nodes' own commands.
constexpr int kNodeCommand = 0x20;

} // namespace

ChardwareTrBox::ChardwareTrBox(CbaseTriggerBox& device)
    : Chardware(device, std::string())
    , m_box(&device)
{
}

ChardwareTrBox::~ChardwareTrBox()
{
    delete m_box;
}

// Example: ("SA0", 4, "") gives "SA04", while channel 12 throws ERR_CNT_INDEX with the channel.
std::string ChardwareTrBox::withChannel(
    const std::string& prefix, unsigned channel, const std::string& suffix)
{
    // The box reads one digit: a larger channel would address another one.
    if (channel > 9)
        CORE_THROW(CscanThrow(CscanThrow::ERR_CNT_INDEX, std::c_empty) << channel << "channel");
    return prefix + std::to_string(channel) + suffix;
}

void ChardwareTrBox::send(const std::string& command)
{
    m_box->sendShortTelegram(command, kNodeCommand);
}

void ChardwareTrBox::setAutomaticMode(std::uint8_t channel)
{
    Cquenta_trgBox::Tstatus status;
    m_box->readStatus(status);
    // Channel 255 stands for the box's own reported autoChannel and is sent without the
    // already-active check.
    if (channel == 255) {
        send(withChannel("MA", status.autoChannel, " "));
        return;
    }
    // If the box is already automatic on the requested channel, nothing is sent.
    if (status.automatic == 1 && status.channel == channel)
        return;
    send(withChannel("MA", channel, " "));
}

void ChardwareTrBox::setManualMode()
{
    send("ME  ");
}

// Sends "PC", the source and a space only when the box reports another source; for example, source
// 2 while 0 is active sends "PC2 ".
void ChardwareTrBox::setInternTrigger(int source)
{
    Cquenta_trgBox::Tstatus status;
    m_box->readStatus(status);
    if (status.internSource != source)
        send("PC" + std::to_string(source) + " ");
}

void ChardwareTrBox::setInternTriggerPC0()
{
    setInternTrigger(0);
}
void ChardwareTrBox::setInternTriggerPC1()
{
    setInternTrigger(1);
}
void ChardwareTrBox::setInternTriggerPC2()
{
    setInternTrigger(2);
}

void ChardwareTrBox::setChannelActiv(std::uint8_t channel)
{
    send(withChannel("SA0", channel, ""));
}

void ChardwareTrBox::setChannelPassiv(std::uint8_t channel)
{
    send(withChannel("SP0", channel, ""));
}

// Any mode outside the three cases sends nothing.
void ChardwareTrBox::setTriggerMode(TtriggerMode mode)
{
    switch (mode) {
    case TRIGGER_E:
        send("TME ");
        break;
    case TRIGGER_I:
        send("TMI ");
        break;
    case TRIGGER_X:
        send("TMX ");
        break;
    }
}

void ChardwareTrBox::setDivider(std::int32_t value)
{
    m_box->setDivider(value);
}

// Copies the box status field by field; triggerMode, mode2 and internSource are narrowed to 8
// bits.
void ChardwareTrBox::readStatus(Tstatus& status)
{
    Cquenta_trgBox::Tstatus box;
    m_box->readStatus(box);
    status.automatic = box.automatic;
    status.channel = box.channel;
    status.flag3 = box.flag3;
    status.value = box.value;
    status.autoChannel = box.autoChannel;
    status.triggerMode = static_cast<std::uint8_t>(box.triggerMode);
    status.mode2 = static_cast<std::uint8_t>(box.mode2);
    status.internSource = static_cast<std::uint8_t>(box.internSource);
}

void ChardwareTrBox::readCounter(std::int32_t& value)
{
    m_box->readCounter(value);
}
void ChardwareTrBox::readInput(std::uint8_t& state)
{
    m_box->readInput(state);
}
void ChardwareTrBox::readOutput(std::uint8_t& state)
{
    m_box->readOutput(state);
}
void ChardwareTrBox::readDivider(std::int32_t& value)
{
    m_box->readDivider(value);
}
void ChardwareTrBox::readReturnPeriod(std::int32_t& value)
{
    m_box->readReturnPeriod(value);
}

} // namespace scan
