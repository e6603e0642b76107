#pragma once

#include "scn/CsensorSingle.h"

namespace scan {

/// A sensor of one or more cameras without a light source of its own: it acquires images and
/// transforms and hands over 3D lines; its 2D and 3D data come from outside (`insert2dData`,
/// `insertAlgData`, `set3dData`).
class DETREL_EXPORT CsensorCamera : public CsensorSingle
{
public:
    ~CsensorCamera() override;

    /// A new camera sensor with the id; the unsigned argument is not used. The caller owns it.
    static Csensor3d* objectCreate(const std::string& id, unsigned unused);
    static const char* objectName() { return "SensorCamera"; }
    static enSensType classType() { return ST_CAMERA; }

    const char* tkName() const override { return objectName(); }
    enSensType clType() const override { return classType(); }
    /// At least one camera.
    bool isValid() const override;
    /// Valid, every camera entry has a hardware node and the cameras are initialised.
    bool isInitialized() const override;
    /// Valid and every camera's model is calibrated.
    bool isCalibrated() const override;

    /// One image list per camera with one image of the camera's type and size; status 5.
    void mePreparation() override;
    /// Snaps every camera's image and reads the movement positions; status 1.
    void meAcquisition() override;
    /// Checks the lists and the status; calculates nothing; status 2.
    void meCalculate2D() override;
    /// Checks the status; the 3D data are what `set3dData` put in; status 3.
    void meCalculate3D() override;
    /// Every point into object coordinates; status 4.
    void meTransform() override;
    /// Hands every block of 3D lines to `data`; status 5.
    void mePush3dData(CscanData& data, unsigned sensorIndex) override;

protected:
    explicit CsensorCamera(const std::string& id);
};

} // namespace scan
