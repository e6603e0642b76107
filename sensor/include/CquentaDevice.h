#pragma once

#include "CbuiltinDevice.h"
#include "protocol/Cquenta.h"

#include <string>

/// The built-in generic telegram device ("QuentaDevice", and "ADCBox" of kind 2): the hardware
/// nodes send their own commands through its protocol. Items "port" and "baud" are applied at
/// every `dvInitialize`. The device counts as initialised exactly while its line is open.
class DETREL_EXPORT CquentaDevice : public protocol::Cquenta, public CbuiltinDevice
{
public:
    /// `kind` 2 makes an ADC box's node, any other kind a telegram-device node; `name` is the
    /// device name (`dvName`, `dvClassName`). The property set is named "QuentaDevice".
    CquentaDevice(int kind, const std::string& name);
    ~CquentaDevice() override;

    enDevClass dvClassType() const override { return DEV_QUENTA; }
    const char* dvClassName() const override { return m_name.c_str(); }
    const char* dvName() const override { return m_name.c_str(); }
    bool dvInitialized() const override;
    /// Closes an open line, sets port and baud rate, connects.
    void dvInitialize() override;
    /// Closes the line.
    void dvDeinitialize() override;
    /// Purges the line.
    void dvReset(int) override;

    int kind() const { return m_kind; }

private:
    short m_port = 1;
    int m_baud = 19200;
    int m_kind;
    std::string m_name;
};
