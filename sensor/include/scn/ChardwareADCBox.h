#pragma once

#include "CbaseVecN.h"
#include "Cvector.h"
#include "scn/ChardwareQuentaDevice.h"

#include <cstdint>
#include <string>
#include <vector>

namespace scan {

/// The node of the ADC box ("ADCBox", a telegram device of kind 2) with six analogue channels.
/// A raw reading r (a byte-swapped 16-bit word of the reply) is calibrated as
/// (r > 65520 ? 65535 : r) × gain + offset per channel; the items "Offset_C0", "Gain_C0", ...
/// "Gain_C5" follow the device's items in the node's set. Channel arguments index the six
/// channel records: the caller keeps them within 0 to 5.
class DETREL_EXPORT ChardwareADCBox : public ChardwareQuentaDevice
{
public:
    /// The box's commands: 0 to 5 "LON0" to "LON5", 6 to 11 "LOF0" to "LOF5", 12 to 19 "SAM0"
    /// to "SAM7"; any other value an empty text.
    enum enCommand { CMD_LON0 = 0, CMD_LOF0 = 6, CMD_SAM0 = 12, CMD_END = 20 };
    /// The calibration of one channel.
    struct Tchannel
    {
        double offset = 0.0;
        double gain = 1.0;
    };

    /// Takes over `device`, which must have been created with `new`.
    explicit ChardwareADCBox(CquentaDevice& device);
    ~ChardwareADCBox() override;

    const char* tkName() const override { return objectName(); }
    enNodeType clType() const override { return classType(); }
    static const char* objectName() { return "ADCBox"; }
    static enNodeType classType() { return NT_ADC_BOX; }

    /// Sends the command's text (control code 32).
    void sendCommand(int command);
    /// One calibrated reading of `channel` ("LEM<channel>").
    void readChannelData(std::int16_t channel, double& value);
    /// The calibrated series of `channel` ("LWM<channel>"); empty for a reply without data.
    /// A reply whose data end inside a word is refused with `CthrowQuenta` ERR_protDATA "Word".
    void readChannelData(std::int16_t channel, CbaseVecN<double>& values);
    /// The calibrated values of the raw values 0 and 65520, the smaller first.
    void getChannelLimits(std::int16_t channel, Cvector2<double>& limits);

    const std::vector<Tchannel>& channels() const { return m_channels; }

protected:
    double calculate(std::int16_t channel, std::uint16_t raw) const;
    static std::string command2String(int command);

private:
    std::vector<Tchannel> m_channels;
};

} // namespace scan
