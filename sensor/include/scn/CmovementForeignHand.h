#pragma once

#include "scn/Cmovement.h"

namespace scan {

class ChardwareMotionCtrl;

/// A handling device outside the system (a robot) whose controller reports a six-value pose
/// x, y, z (length unit) and a, b, c (degrees). The controller is not owned (null in a new
/// movement; the movement reader assigns it) and must outlive its use here.
///
/// `getMatrixBaseTool(p)` builds the pose T = Rot_z(a)·Rot_x(b)·Rot_z(c) with the translation
/// (x, y, z) and returns inverse(T)·tool-base matrix. With fewer than six values it returns the
/// identity, without the tool-base matrix and without an error: a hand without a controller
/// reads no positions and so leaves points untransformed. Values after the sixth are ignored.
class DETREL_EXPORT CmovementForeignHand : public Cmovement
{
public:
    /// No hardware.
    explicit CmovementForeignHand(const std::string& id);
    ~CmovementForeignHand() override;

    static const char* className() { return "MovementForeignHand"; }
    static enMvContTyp classType() { return MV_FOREIGN_HAND; }
    const char* clName() const override { return className(); }
    enMvContTyp clType() const override { return classType(); }
    /// True when the controller is set.
    bool isValid() const override { return m_hardware != nullptr; }
    /// True when the controller is set and reports itself initialised.
    bool isInitialized() const override;
    bool hasKinematics() const override { return false; }
    /// The controller's positions (`dvGetPos`); empty without a controller.
    CbaseVecN<double>& getPosition(CbaseVecN<double>& positions) const override;
    /// Errors of the LU inversion (`math::CthrowMath`, for a pose with NaN values) pass on.
    Tmatrix getMatrixBaseTool(const CbaseVecN<double>& positions) const override;
    /// 6.
    unsigned size() const override { return 6; }

    void setHardware(ChardwareMotionCtrl* controller) { m_hardware = controller; }
    ChardwareMotionCtrl* getHardware() const { return m_hardware; }

private:
    ChardwareMotionCtrl* m_hardware = nullptr;
};

} // namespace scan
