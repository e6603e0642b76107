#pragma once

#include "scn/Chardware.h"

#include <cstdint>
#include <string>

class CbaseTriggerBox;

namespace scan {

/// The node of the built-in trigger box ("TriggerBox"). Besides forwarding it sends the box's
/// mode commands as short telegrams with control code 32 and reads the box's values. It owns
/// its device and deletes it when it goes. Protocol and line errors pass through.
///
/// Commands carry one channel digit: a channel above 9 is refused with `CscanThrow`
/// ERR_CNT_INDEX (the channel, "channel") before anything is sent.
class DETREL_EXPORT ChardwareTrBox : public Chardware
{
public:
    /// The trigger modes, sent as "TME ", "TMI ", "TMX " (reported back as E, I, X).
    enum TtriggerMode { TRIGGER_E = 0, TRIGGER_I = 1, TRIGGER_X = 2 };

    /// The box's status, narrowed to 8 bits but for the value.
    struct Tstatus
    {
        std::uint8_t automatic = 0; ///< 1 automatic, 0 manual
        std::uint8_t channel = 0; ///< the active channel
        std::uint8_t flag3 = 0;
        std::int32_t value = 0;
        std::uint8_t autoChannel = 0; ///< the channel for automatic mode
        std::uint8_t triggerMode = 0; ///< 0 E, 1 I, 2 X
        std::uint8_t mode2 = 0; ///< 0 E, 1 I, 2 X
        std::uint8_t internSource = 0; ///< 0 to 2
    };

    /// Takes over `device`, which must have been created with `new`.
    explicit ChardwareTrBox(CbaseTriggerBox& device);
    ~ChardwareTrBox() override;

    const char* tkName() const override { return objectName(); }
    enNodeType clType() const override { return classType(); }
    static const char* objectName() { return "TriggerBox"; }
    static enNodeType classType() { return NT_TRIGGER_BOX; }

    /// Reads the status. `channel` 255: sends "MA<automatic channel> ". Otherwise, on a box in
    /// automatic mode whose active channel is `channel`, nothing; else "MA<channel> " (also on
    /// a box in manual mode: it is switched to automatic mode on the channel asked for).
    void setAutomaticMode(std::uint8_t channel);
    /// Sends "ME  ".
    void setManualMode();
    /// Read the status and send "PC0 ", "PC1 ", "PC2 " unless the internal trigger source is
    /// already 0, 1, 2.
    void setInternTriggerPC0();
    void setInternTriggerPC1();
    void setInternTriggerPC2();
    /// Sends "SA0<channel>".
    void setChannelActiv(std::uint8_t channel);
    /// Sends "SP0<channel>".
    void setChannelPassiv(std::uint8_t channel);
    /// Sends "TME ", "TMI ", "TMX " for 0, 1, 2; nothing for any other value.
    void setTriggerMode(TtriggerMode mode);
    /// The device's divider write ("SVT ").
    void setDivider(std::int32_t value);
    /// The device's status read ("RS  "), copied field by field.
    void readStatus(Tstatus& status);
    void readCounter(std::int32_t& value);
    void readInput(std::uint8_t& state);
    void readOutput(std::uint8_t& state);
    void readDivider(std::int32_t& value);
    void readReturnPeriod(std::int32_t& value);

private:
    void send(const std::string& command);
    void setInternTrigger(int source);
    /// `prefix`, the channel digit and `suffix`; ERR_CNT_INDEX for a channel above 9.
    static std::string withChannel(
        const std::string& prefix, unsigned channel, const std::string& suffix);

    CbaseTriggerBox* m_box;
};

} // namespace scan
