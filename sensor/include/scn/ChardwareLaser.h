#pragma once

#include "scn/Chardware.h"

class CbaseLaser;

namespace scan {

/// The node of a laser ("Laser"): the laser is switched through the inherited device
/// operations. The node does not own its device: destroying it leaves the device alive (the
/// device manager deletes remaining devices when it ends).
class DETREL_EXPORT ChardwareLaser : public Chardware
{
    friend class ChardwareManager;

public:
    ~ChardwareLaser() override;

    const char* tkName() const override { return objectName(); }
    enNodeType clType() const override { return classType(); }
    static const char* objectName() { return "Laser"; }
    static enNodeType classType() { return NT_LASER; }

    /// The built-in laser, or null for a laser device of another class (a plug-in laser).
    CbaseLaser* laser() const { return m_laser; }

protected:
    explicit ChardwareLaser(CbaseLaser& laser);
    /// A node over a class-2 device that is not a `CbaseLaser`; its laser pointer is null.
    explicit ChardwareLaser(Capi_Device& device);

private:
    CbaseLaser* m_laser;
};

} // namespace scan
