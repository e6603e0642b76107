#pragma once

#include "scn/Chardware.h"

#include <string>

class CAbasePrj;
class Cimage;

namespace scan {

/// The node of a projector driver ("Projector"): the projector's command set for the host and
/// the camera-projector sensor. Every command but the colour queries and `setDeviceParameter`
/// first checks that the driver is initialised (`CscanThrow` ERR_PRJ_INITD with the node's
/// name, nothing reaches the driver), then calls the driver operation of the same name; driver
/// exceptions pass through. The node does not own its driver: destroying it leaves the driver
/// alive and, until the driver is deinitialised, initialised.
class DETREL_EXPORT ChardwareProjector : public Chardware
{
    friend class ChardwareManager;

public:
    ~ChardwareProjector() override;

    const char* tkName() const override { return objectName(); }
    enNodeType clType() const override { return classType(); }
    static const char* objectName() { return "Projector"; }
    static enNodeType classType() { return NT_PROJECTOR; }

    /// Reads one configuration line into the driver's property set (the one-line text form of
    /// `Cproperty_ioTxt::readLine`); true unless the reader throws, whose error passes on.
    bool setDeviceParameter(const std::string& line);
    /// Bits 2, 1 and 0 of the driver's colour flags, without the initialisation check.
    bool prjIsColor() const;
    bool prjIsGray() const;
    bool prjIsBW() const;

    void prjClear() const;
    /// The same as `prjClear`.
    void prjBackground();
    void prjClearInv() const;
    bool prj_pcpHasCodePage() const;
    int prj_pcpMaxLevel() const;
    void prj_pcpSetLevel(int level, bool flag) const;
    void prj_pcpSetShift(double shift, bool flag) const;
    void pmpSetSequence(short sequence);
    short pmpGetSequence() const;
    short pmpGetSequenceSize() const;
    void pmpClear() const;
    bool pmpEmpty() const;
    /// The number of memory pages the projector holds: the patterns of one acquisition.
    short pmpCapacity() const;
    short pmpSize() const;
    void pmpImageAdd(const Cimage& image) const;
    void pmpImageInsert(short index, const Cimage& image) const;
    void pmpExLstAdd() const;
    void pmpExLstInsert(short index) const;
    void pmpExecReset() const;
    /// Advances the projector to the next entry of its execution list.
    bool pmpExecNext() const;
    bool pmpExecGoto(short index) const;
    void pmpPrstSave(std::string preset) const;
    bool pmpPrstRestore(std::string preset) const;
    void pmpPrstClear(std::string preset) const;

    CAbasePrj& projector() const { return *m_projector; }

protected:
    explicit ChardwareProjector(CAbasePrj& projector);

private:
    /// ERR_PRJ_INITD (with the node's name) unless the driver is initialised; else the driver.
    CAbasePrj& initialized() const;

    CAbasePrj* m_projector;
};

} // namespace scan
