#pragma once

#include "CbuiltinDevice.h"

/// The built-in laser ("Laser"): a device without a line; initialising sets a flag.
class DETREL_EXPORT CbaseLaser : public CbuiltinDevice
{
public:
    CbaseLaser();

    enDevClass dvClassType() const override { return DEV_LASER; }
    const char* dvClassName() const override { return "CbaseLaser"; }
    const char* dvName() const override { return "Laser"; }
    bool dvInitialized() const override { return m_initialized; }
    /// `dvReset`.
    void dvInitialize() override;
    void dvDeinitialize() override;
    /// Marks the laser initialised, whatever the argument.
    void dvReset(int mode) override;

private:
    bool m_initialized = false;
};
