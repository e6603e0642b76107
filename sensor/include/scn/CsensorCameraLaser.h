#pragma once

#include "scn/CsensorSingle.h"

namespace scan {

/// A laser-line triangulation sensor of one or more cameras and exactly one laser. Each
/// camera's image runs through the camera's algorithm graph, which finds the laser line as
/// lines of 2D pixel positions; the laser calibration turns them into 3D lines in the sensor
/// frame, camera after camera. Acquisition, transformation and push are those of
/// `CsensorSingle`.
///
/// The cameras must carry `CcalCameraCap` or `CcalCameraOpenCV` calibrations and the light
/// source a `CcalLaser` calibration.
class DETREL_EXPORT CsensorCameraLaser : public CsensorSingle
{
public:
    ~CsensorCameraLaser() override;

    /// A new camera-laser sensor with the id; the unsigned argument is not used. The caller owns
    /// it.
    static Csensor3d* objectCreate(const std::string& id, unsigned unused);
    static const char* objectName() { return "SensorCameraLaser"; }
    static const char* className() { return "CsensorCameraLaser"; }
    static enSensType classType() { return ST_CAMERA_LASER; }

    const char* tkName() const override { return objectName(); }
    enSensType clType() const override { return classType(); }
    /// At least one camera and exactly one light source.
    bool isValid() const override;
    /// Valid, every camera entry has a hardware node and the cameras are initialised.
    bool isInitialized() const override;
    /// Valid, every camera model is a `CcalCameraCap` or a `CcalCameraOpenCV` and the light
    /// source's model is a `CcalLaser`.
    bool isCalibrated() const override;

    /// The projection centre of camera `camera`; the invalid point (x NaN) when the sensor is
    /// not calibrated, `sensor` is not 0 or there is no such camera.
    math::Cpoint3<double> getCameraPos(unsigned sensor, unsigned camera) const override;
    /// The camera's projection centre projected orthogonally onto the laser plane, under the
    /// same guards as `getCameraPos`.
    math::Cpoint3<double> getLightSourcePos(unsigned sensor, unsigned camera) const override;

    /// One image list per camera with one image of the camera's type and size; status 5.
    void mePreparation() override;
    /// Snaps every camera's image and reads the movement positions; status 1.
    void meAcquisition() override;
    /// Runs every camera's image through the camera's graph; each camera's result list then
    /// shares the graph's result slot 0 (lines of 2D double points). One result and one image
    /// list per camera (else CsensorThrow 24), status 1 (else 26). The slot types of every
    /// graph (`alg::CalgThrow` 36/37) and the images are checked before any image is set; a
    /// failing graph leaves the result lists and the status as they were. Status 2.
    void meCalculate2D() override;
    /// Cuts the camera rays of every camera's 2D lines with the laser plane: the 3D data hold
    /// camera 0's lines, then camera 1's, ..., with one block record per camera. Status 2 (else
    /// 27); a light-source model that is not a `CcalLaser` gives CsensorThrow 30 under the
    /// sensor's name. The 2D points of the shared results become ideal image coordinates.
    /// Status 3.
    void meCalculate3D() override;
    /// Every point into object coordinates; status 4.
    void meTransform() override;
    /// Hands every camera's block of 3D lines to `data`; status 5.
    void mePush3dData(CscanData& data, unsigned sensorIndex) override;

protected:
    explicit CsensorCameraLaser(const std::string& id);
};

} // namespace scan
