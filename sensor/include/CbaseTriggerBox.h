#pragma once

#include "CbuiltinDevice.h"
#include "protocol/Cquenta_trgBox.h"

/// The built-in trigger box ("TriggerBox"), driven by telegrams on the serial port named by
/// its "port" item. `dvInitialize` (re)opens the line on that port and reads the box's
/// identification; a box that does not answer leaves the device uninitialised with its line
/// open (`dvDeinitialize` closes it). A changed "port" takes effect at the next `dvInitialize`.
class DETREL_EXPORT CbaseTriggerBox : public CbuiltinDevice, public Cquenta_trgBox
{
public:
    CbaseTriggerBox();
    ~CbaseTriggerBox() override;

    enDevClass dvClassType() const override { return DEV_TRIGGERBOX; }
    const char* dvClassName() const override { return "CbaseTriggerBox"; }
    const char* dvName() const override { return "TriggerBox"; }
    bool dvInitialized() const override { return m_initialized; }
    /// Closes an open line, sets the port, connects and reads the identification ("RGD ").
    /// Line and protocol errors pass through; the device is then not initialised.
    void dvInitialize() override;
    /// Closes the line.
    void dvDeinitialize() override;
    /// Does nothing.
    void dvReset(int) override { }

private:
    bool m_initialized = false;
    int m_port = 1;
};
