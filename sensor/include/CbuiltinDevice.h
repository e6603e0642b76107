#pragma once

#include "Capi_Device.h"

#include <string>

/// What the built-in devices (laser, trigger box, telegram device) answer alike: their own
/// identification number, set without the initialisation check; digital inputs and outputs that
/// read 0 and writes that do nothing (the input mask keeps the interface's refusal); the trigger
/// flag 1 and a trigger mode that is 1 and accepts anything, without the initialisation check.
class DETREL_EXPORT CbuiltinDevice : public Capi_Device
{
public:
    explicit CbuiltinDevice(const std::string& name)
        : Capi_Device(name)
    {
    }

    std::uint8_t dvGetID() const override { return m_id; }
    void dvSetID(std::uint8_t id) override { m_id = id; }
    std::uint32_t dvGetDigitalIn() const override { return 0; }
    std::uint32_t dvGetDigitalOutMask() const override { return 0; }
    std::uint32_t dvGetDigitalOut() const override { return 0; }
    using Capi_Device::dvSetDigitalOut;
    void dvSetDigitalOut(std::uint32_t) override { }
    std::uint8_t dvAvailableTrigger() const override { return 1; }
    int dvTriggerMode() override { return 1; }
    void dvSetTriggerMode(int) override { }

private:
    std::uint8_t m_id = 0;
};
