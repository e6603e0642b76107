#pragma once

#include "scn/Cmovement.h"

#include <vector>

class CcalMotion;

namespace scan {

class ChardwareMotionAxis;

/// A chain of the system's own motorised axes, first axis first, each with a joint model
/// (`CcalMotionLin` or `CcalMotionRot`) that the movement owns and a hardware axis that it does
/// not own (null until assigned; the hardware manager's axis must outlive its use here).
///
/// `getMatrixBaseTool(p)` multiplies the inverse joint matrices in chain order,
/// M = Inv(p0)·Inv(p1)·…, then the tool-base matrix; linear positions are in the length unit of
/// their model, rotary ones in degrees. Axis indices count from 0 and must be below `size()`,
/// else `CscanThrow` 27 `ERR_CNT_INDEX` (the index, "axis").
class DETREL_EXPORT CmovementSelfAutomatic : public Cmovement
{
public:
    /// One axis of the chain.
    struct Taxis
    {
        ChardwareMotionAxis* hardware = nullptr; ///< not owned
        CcalMotion* calibration = nullptr; ///< owned
    };

    /// No axes.
    explicit CmovementSelfAutomatic(const std::string& id);
    /// Deletes the axis models.
    ~CmovementSelfAutomatic() override;

    static const char* className() { return "MovementSelfAutomatic"; }
    static enMvContTyp classType() { return MV_SELF_AUTOMATIC; }
    const char* clName() const override { return className(); }
    enMvContTyp clType() const override { return classType(); }
    /// Always true.
    bool isValid() const override { return true; }
    /// True when every axis has hardware that reports itself initialised (so true without
    /// axes); false when an axis has no hardware.
    bool isInitialized() const override;
    bool hasKinematics() const override { return false; }
    /// The hardware positions of the axes in chain order. An axis without hardware throws
    /// `CmovementThrow` 24 `ERR_POSITION_SIZE` with the number of positions read before it and
    /// the number of axes; `positions` then holds those read. Driver errors pass through.
    CbaseVecN<double>& getPosition(CbaseVecN<double>& positions) const override;
    /// `CmovementThrow` 24 `ERR_POSITION_SIZE` (number of positions, number of axes) unless
    /// there is one position per axis.
    Tmatrix getMatrixBaseTool(const CbaseVecN<double>& positions) const override;
    /// The number of axes.
    unsigned size() const override { return static_cast<unsigned>(m_axes.size()); }

    /// Appends an axis without hardware and a new, reset linear or rotary joint model.
    void insertLinearAxis();
    void insertRotationAxis();
    void setHardware(unsigned index, ChardwareMotionAxis& axis);
    ChardwareMotionAxis* getHardware(unsigned index);
    const ChardwareMotionAxis* getHardware(unsigned index) const;
    /// The axis's model becomes `calibration.clone()`; the previous model is deleted.
    void setCalibration(unsigned index, const CcalMotion& calibration);
    CcalMotion& getCalibration(unsigned index);
    const CcalMotion& getCalibration(unsigned index) const;
    /// Does nothing: axes stay as long as the movement.
    void clearAxes();

protected:
    Taxis& getAxisEntry(unsigned index);
    const Taxis& getAxisEntry(unsigned index) const;

private:
    void append(CcalMotion* calibration);

    std::vector<Taxis> m_axes;
};

} // namespace scan
