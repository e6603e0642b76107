/*
 * Drives a six-channel ADC box. Each channel has an offset and a gain, exposed as "Offset_C<n>"
 * and "Gain_C<n>" tokens. Commands go out as text telegrams. Readings come back as bytes, are
 * decoded into 16-bit words, byte-swapped, and scaled linearly per channel.
 */
#include "scn/ChardwareADCBox.h"

#include "CbyteOrder.h"
#include "CquentaDevice.h"

#include <cassert>
#include <utility>

namespace scan {

namespace {

constexpr int kChannels = 6;
constexpr std::uint16_t kRawLimit = 65520;

} // namespace

ChardwareADCBox::ChardwareADCBox(CquentaDevice& device)
    : ChardwareQuentaDevice(device)
    , m_channels(kChannels)
{
    for (int c = 0; c < kChannels; ++c) {
        appendToken("Offset_C" + std::to_string(c), m_channels[c].offset, 0.0, 0.0);
        appendToken("Gain_C" + std::to_string(c), m_channels[c].gain, 0.0, 0.0);
    }
}

ChardwareADCBox::~ChardwareADCBox() = default;

std::string ChardwareADCBox::command2String(int command)
{
    // The command numbers form three back-to-back blocks up to CMD_END. For example, CMD_LON0 + 3
    // gives "LON3", and a number outside the blocks gives an empty string.
    if (command >= CMD_LON0 && command < CMD_LOF0)
        return "LON" + std::to_string(command - CMD_LON0);
    if (command >= CMD_LOF0 && command < CMD_SAM0)
        return "LOF" + std::to_string(command - CMD_LOF0);
    if (command >= CMD_SAM0 && command < CMD_END)
        return "SAM" + std::to_string(command - CMD_SAM0);
    return std::string();
}

void ChardwareADCBox::sendCommand(int command)
{
    sendShortTelegram(command2String(command), 0);
}

double ChardwareADCBox::calculate(std::int16_t channel, std::uint16_t raw) const
{
    assert(channel >= 0 && channel < kChannels);
    // Raw values above kRawLimit count as 65535. Example: with gain 0.001 and offset -1, raw 1000
    // gives 0.0 and raw 65530 gives 64.535.
    const double r = raw > kRawLimit ? 65535.0 : raw;
    const Tchannel& c = m_channels[static_cast<std::size_t>(channel)];
    return r * c.gain + c.offset;
}

void ChardwareADCBox::readChannelData(std::int16_t channel, double& value)
{
    CbaseVecN<unsigned char> data;
    // A single reading is asked for with "LEM<n>"; a block of readings uses "LWM<n>".
    readData("LEM" + std::to_string(channel), data);
    const unsigned char* pos = data.data();
    const std::uint16_t word = protocol::Cquenta::decodeWord(pos, data.data() + data.size());
    value = calculate(channel, CbyteOrder::swap(word));
}

void ChardwareADCBox::readChannelData(std::int16_t channel, CbaseVecN<double>& values)
{
    CbaseVecN<unsigned char> data;
    readData("LWM" + std::to_string(channel), data);
    values.clear();
    const unsigned char* pos = data.data();
    const unsigned char* end = data.data() + data.size();
    // The loop relies on decodeWord moving pos forward through the data.
    while (pos < end) {
        const std::uint16_t word = protocol::Cquenta::decodeWord(pos, end);
        values.push_back(calculate(channel, CbyteOrder::swap(word)));
    }
}

void ChardwareADCBox::getChannelLimits(std::int16_t channel, Cvector2<double>& limits)
{
    double lower = calculate(channel, 0);
    double upper = calculate(channel, kRawLimit);
    // A negative gain reverses the ends. Example: gain -1 and offset 0 give lower 0 and upper
    // -65520, which are swapped to -65520 and 0.
    if (upper < lower)
        std::swap(lower, upper);
    limits = Cvector2<double>(lower, upper);
}

} // namespace scan
