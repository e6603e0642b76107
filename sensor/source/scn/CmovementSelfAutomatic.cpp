/*
 * Movement built from a chain of axes, each pairing a joint calibration model, which it owns, with
 * an optional hardware axis. Axes are appended as linear or rotary, then given a copied model with
 * setCalibration and a hardware node with setHardware. Indexed access throws ERR_CNT_INDEX past
 * the end. Positions are read from each axis's hardware in chain order, and getMatrixBaseTool
 * multiplies the inverse joint matrices at those positions in the same order, then the tool-base
 * matrix.
 */
#include "scn/CmovementSelfAutomatic.h"

#include "CmovementThrow.h"
#include "cal/CcalMotionLin.h"
#include "cal/CcalMotionRot.h"
#include "scn/ChardwareMotionAxis.h"
#include "scn/CscanThrow.h"

#include <memory>

namespace scan {

CmovementSelfAutomatic::CmovementSelfAutomatic(const std::string& id)
    : Cmovement(id)
{
}

CmovementSelfAutomatic::~CmovementSelfAutomatic()
{
    // Each axis owns its calibration; hardware nodes are only referenced and not deleted.
    for (Taxis& axis : m_axes)
        delete axis.calibration;
}

bool CmovementSelfAutomatic::isInitialized() const
{
    // A chain with no axes counts as initialized.
    for (const Taxis& axis : m_axes) {
        if (axis.hardware == nullptr || !axis.hardware->dvInitialized())
            return false;
    }
    return true;
}

CbaseVecN<double>& CmovementSelfAutomatic::getPosition(CbaseVecN<double>& positions) const
{
    positions.clear();
    for (const Taxis& axis : m_axes) {
        // An axis whose identifier named no hardware node has none; its position cannot be
        // read, so the vector cannot match the chain.
        if (axis.hardware == nullptr) {
            CORE_THROW(CmovementThrow(CmovementThrow::ERR_POSITION_SIZE, std::c_empty)
                << positions.size() << m_axes.size());
        }
        positions.push_back(axis.hardware->getPosition());
    }
    return positions;
}

Cmovement::Tmatrix CmovementSelfAutomatic::getMatrixBaseTool(
    const CbaseVecN<double>& positions) const
{
    // One position per axis is required; otherwise ERR_POSITION_SIZE carries both counts.
    if (positions.size() != m_axes.size()) {
        CORE_THROW(CmovementThrow(CmovementThrow::ERR_POSITION_SIZE, std::c_empty)
            << positions.size() << m_axes.size());
    }
    Tmatrix m;
    // Example with two axes at positions p0 and p1: m = inv0(p0) · inv1(p1) · toolBase, starting
    // from a default-constructed matrix.
    for (std::size_t i = 0; i < m_axes.size(); ++i)
        m *= m_axes[i].calibration->getMatrixInv(positions[i]);
    m *= getToolBaseMatrix();
    return m;
}

void CmovementSelfAutomatic::append(CcalMotion* calibration)
{
    // Takes ownership at once, so if reset or push_back throws, the model is deleted and no axis
    // is added.
    std::unique_ptr<CcalMotion> owned(calibration);
    owned->reset(true);
    Taxis axis;
    axis.calibration = owned.get();
    m_axes.push_back(axis);
    owned.release();
}

void CmovementSelfAutomatic::insertLinearAxis()
{
    append(new CcalMotionLin);
}

void CmovementSelfAutomatic::insertRotationAxis()
{
    append(new CcalMotionRot);
}

CmovementSelfAutomatic::Taxis& CmovementSelfAutomatic::getAxisEntry(unsigned index)
{
    if (index >= m_axes.size())
        CORE_THROW(CscanThrow(CscanThrow::ERR_CNT_INDEX, std::c_empty) << index << "axis");
    return m_axes[index];
}

const CmovementSelfAutomatic::Taxis& CmovementSelfAutomatic::getAxisEntry(unsigned index) const
{
    // The const overload reuses the checked lookup, so both throw the same error past the end.
    return const_cast<CmovementSelfAutomatic*>(this)->getAxisEntry(index);
}

void CmovementSelfAutomatic::setHardware(unsigned index, ChardwareMotionAxis& axis)
{
    getAxisEntry(index).hardware = &axis;
}

ChardwareMotionAxis* CmovementSelfAutomatic::getHardware(unsigned index)
{
    return getAxisEntry(index).hardware;
}

const ChardwareMotionAxis* CmovementSelfAutomatic::getHardware(unsigned index) const
{
    return getAxisEntry(index).hardware;
}

void CmovementSelfAutomatic::setCalibration(unsigned index, const CcalMotion& calibration)
{
    Taxis& axis = getAxisEntry(index);
    std::unique_ptr<Ccal_base> copy(calibration.clone());
    // The unique_ptr owns the clone until the cast succeeds; a clone of another class is destroyed
    // and the axis is unchanged.
    auto* motion = dynamic_cast<CcalMotion*>(copy.get());
    // Only a joint model that can copy itself replaces the axis's model.
    if (motion == nullptr)
        return;
    copy.release();
    // The old model is deleted only after the copy exists, so a failing clone leaves the axis
    // intact.
    delete axis.calibration;
    axis.calibration = motion;
}

CcalMotion& CmovementSelfAutomatic::getCalibration(unsigned index)
{
    return *getAxisEntry(index).calibration;
}

const CcalMotion& CmovementSelfAutomatic::getCalibration(unsigned index) const
{
    return *getAxisEntry(index).calibration;
}

void CmovementSelfAutomatic::clearAxes()
{
}

} // namespace scan
