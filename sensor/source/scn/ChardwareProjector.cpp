/*
 * Wraps a projector device as a hardware node, forwarding clear, code-page and pattern-memory
 * calls to it. Every forwarded call except the color capability queries and setDeviceParameter
 * first passes through initialized(). That method throws ERR_PRJ_INITD with the node's name when
 * the device is not initialized, so none of these calls reaches an uninitialized projector.
 */
#include "scn/ChardwareProjector.h"

#include "CAbasePrj.h"
#include "Cproperty_ioTxt.h"
#include "scn/CscanThrow.h"
#include "stdEmpty.h"

namespace scan {

ChardwareProjector::ChardwareProjector(CAbasePrj& projector)
    : Chardware(projector, std::string())
    , m_projector(&projector)
{
}

ChardwareProjector::~ChardwareProjector() = default;

// Returns the device so each forwarding method can check and call in one expression.
CAbasePrj& ChardwareProjector::initialized() const
{
    if (!m_projector->dvInitialized())
        CORE_THROW(CscanThrow(name(), CscanThrow::ERR_PRJ_INITD, std::c_empty));
    return *m_projector;
}

// Parses one text line into the device's properties through a Cproperty_ioTxt reader. It does not
// require an initialized device and always reports true.
bool ChardwareProjector::setDeviceParameter(const std::string& line)
{
    Cproperty_ioTxt(*m_projector).readLine(line);
    return true;
}

// The three capability queries each test a single bit of prjColorCaps, so a device may report
// several at once.
bool ChardwareProjector::prjIsColor() const
{
    return (m_projector->prjColorCaps() & CAbasePrj::CAPS_COLOR) != 0;
}

bool ChardwareProjector::prjIsGray() const
{
    return (m_projector->prjColorCaps() & CAbasePrj::CAPS_GRAY) != 0;
}

bool ChardwareProjector::prjIsBW() const
{
    return (m_projector->prjColorCaps() & CAbasePrj::CAPS_BW) != 0;
}

void ChardwareProjector::prjClear() const
{
    initialized().prjClear();
}

// Clears the projection in the same way as prjClear.
void ChardwareProjector::prjBackground()
{
    initialized().prjClear();
}

void ChardwareProjector::prjClearInv() const
{
    initialized().prjClearInv();
}

bool ChardwareProjector::prj_pcpHasCodePage() const
{
    return initialized().prj_pcpHasCodePage();
}

int ChardwareProjector::prj_pcpMaxLevel() const
{
    return initialized().prj_pcpMaxLevel();
}

void ChardwareProjector::prj_pcpSetLevel(int level, bool flag) const
{
    initialized().prj_pcpSetLevel(level, flag);
}

void ChardwareProjector::prj_pcpSetShift(double shift, bool flag) const
{
    initialized().prj_pcpSetShift(shift, flag);
}

void ChardwareProjector::pmpSetSequence(short sequence)
{
    initialized().pmpSetSequence(sequence);
}

short ChardwareProjector::pmpGetSequence() const
{
    return initialized().pmpGetSequence();
}

short ChardwareProjector::pmpGetSequenceSize() const
{
    return initialized().pmpGetSequenceSize();
}

void ChardwareProjector::pmpClear() const
{
    initialized().pmpClear();
}

bool ChardwareProjector::pmpEmpty() const
{
    return initialized().pmpEmpty();
}

short ChardwareProjector::pmpCapacity() const
{
    return initialized().pmpCapacity();
}

short ChardwareProjector::pmpSize() const
{
    return initialized().pmpSize();
}

void ChardwareProjector::pmpImageAdd(const Cimage& image) const
{
    initialized().pmpImageAdd(image);
}

void ChardwareProjector::pmpImageInsert(short index, const Cimage& image) const
{
    initialized().pmpImageInsert(index, image);
}

void ChardwareProjector::pmpExLstAdd() const
{
    initialized().pmpExLstAdd();
}

void ChardwareProjector::pmpExLstInsert(short index) const
{
    initialized().pmpExLstInsert(index);
}

void ChardwareProjector::pmpExecReset() const
{
    initialized().pmpExecReset();
}

bool ChardwareProjector::pmpExecNext() const
{
    return initialized().pmpExecNext();
}

bool ChardwareProjector::pmpExecGoto(short index) const
{
    return initialized().pmpExecGoto(index);
}

// The preset name is taken by value and moved on, so a temporary passed by the caller is not
// copied again.
void ChardwareProjector::pmpPrstSave(std::string preset) const
{
    initialized().pmpPrstSave(std::move(preset));
}

bool ChardwareProjector::pmpPrstRestore(std::string preset) const
{
    return initialized().pmpPrstRestore(std::move(preset));
}

void ChardwareProjector::pmpPrstClear(std::string preset) const
{
    initialized().pmpPrstClear(std::move(preset));
}

} // namespace scan
