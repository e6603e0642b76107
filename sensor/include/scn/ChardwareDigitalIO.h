#pragma once

#include "scn/Chardware.h"

namespace scan {

/// The node of a digital input/output device ("DigitalIO"): forwarding only. It owns its device
/// and deletes it when it goes.
class DETREL_EXPORT ChardwareDigitalIO : public Chardware
{
public:
    /// Takes over `device`, which must have been created with `new`.
    explicit ChardwareDigitalIO(Capi_Device& device);
    ~ChardwareDigitalIO() override;

    const char* tkName() const override { return objectName(); }
    enNodeType clType() const override { return classType(); }
    static const char* objectName() { return "DigitalIO"; }
    static enNodeType classType() { return NT_DIGITAL_IO; }
};

} // namespace scan
