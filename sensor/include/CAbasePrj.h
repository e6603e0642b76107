#pragma once

#include "Capi_Device.h"
#include "CthrowProj.h"

#include <string>

class Cimage;
class CprjDrawer;

/// The interface of a projector driver (device class 1), usually from a device plug-in: colour
/// capabilities, the drawing interface, clearing, the code page (a Gray-code or phase-shift
/// sequence with a level and a shift) and the memory pages (images shown in turn through an
/// execution list, with named presets). All projector state lives in the driver; its errors are
/// `CthrowProj` (ERR_FUNCNOTIMPL with the operation's name for what it lacks). Used by one
/// thread at a time.
class DETREL_EXPORT CAbasePrj : public Capi_Device
{
public:
    /// Colour capability flags of `prjColorCaps`.
    enum enColorCaps { CAPS_BW = 1, CAPS_GRAY = 2, CAPS_COLOR = 4 };

    /// A driver whose property set is named `name`.
    explicit CAbasePrj(const std::string& name);
    ~CAbasePrj() override;

    enDevClass dvClassType() const override { return DEV_PROJECTOR; }

    /// Bit 0 black and white, bit 1 grey levels, bit 2 colour.
    virtual int prjColorCaps() const = 0;
    /// The drawing interface; lives as long as the driver.
    virtual CprjDrawer& getDrawer() = 0;
    virtual void prjClear() = 0;
    virtual void prjClearInv() = 0;
    virtual bool prj_pcpHasCodePage() = 0;
    virtual int prj_pcpMaxLevel() = 0;
    virtual void prj_pcpSetLevel(int level, bool flag) = 0;
    virtual void prj_pcpSetShift(double shift, bool flag) = 0;
    virtual void pmpSetSequence(short sequence) = 0;
    virtual short pmpGetSequence() = 0;
    virtual short pmpGetSequenceSize() = 0;
    virtual void pmpClear() = 0;
    virtual bool pmpEmpty() = 0;
    virtual short pmpCapacity() = 0;
    virtual short pmpSize() = 0;
    virtual void pmpExLstAdd() = 0;
    virtual void pmpExLstInsert(short index) = 0;
    virtual void pmpImageAdd(const Cimage& image) = 0;
    virtual void pmpImageInsert(short index, const Cimage& image) = 0;
    virtual void pmpExecReset() = 0;
    /// Advances to the next entry of the execution list.
    virtual bool pmpExecNext() = 0;
    virtual bool pmpExecGoto(short index) = 0;
    virtual void pmpPrstSave(std::string name) = 0;
    virtual bool pmpPrstRestore(std::string name) = 0;
    virtual void pmpPrstClear(std::string name) = 0;
};
