#pragma once

#include "scn/CsensorSingle.h"

class CtransCmProjektor;

namespace scan {

class ChardwareProjector;

/// A fringe-projection sensor: one projector (its one light source) shows a sequence of
/// patterns, every camera takes one image per pattern, each camera's graph decodes its images
/// into lines of 2D points, and one of three projector-camera triangulations, chosen by the
/// kind of the projector's calibration, turns the lines of all cameras into 3D points:
/// a `CcalProjection` (projector not calibrated) the triangulation between the cameras, a
/// `CcalPrjPlanes` the light planes, a `CcalPrjCap` the calibrated projector.
///
/// Items of the property set: "code_level" (9, the number of code bits of the calibrated
/// projector's stripes) and "direction" (true: the stripes divide the projector's columns).
class DETREL_EXPORT CsensorCameraProjector : public CsensorSingle
{
public:
    ~CsensorCameraProjector() override;

    /// A new camera-projector sensor with the id; the caller owns it.
    static Csensor3d* objectCreate(const std::string& id);
    static const char* objectName() { return "SensorCameraProjector"; }
    static enSensType classType() { return ST_CAMERA_PROJECTOR; }

    const char* tkName() const override { return objectName(); }
    enSensType clType() const override { return classType(); }
    /// At least one camera and exactly one light source.
    bool isValid() const override;
    /// Valid, every camera entry has a hardware node, and the cameras and the light source
    /// report themselves initialised.
    bool isInitialized() const override;
    /// Exactly one light source and, by its calibration: a `CcalProjection` with at least two
    /// cameras, or a `CcalPrjPlanes` / `CcalPrjCap` with at least one camera and a light source
    /// that is calibrated; in these cases also every camera calibrated. False for other kinds.
    bool isCalibrated() const override;
    /// The projection centre of the camera's calibration (the sensor index is not used);
    /// `CscanThrow` 27 for a camera index beyond the cameras; the invalid point (all NaN) for a
    /// camera that has no calibration with an orientation yet.
    math::Cpoint3<double> getCameraPos(unsigned sensor, unsigned camera) const override;
    /// The projector position stored in a `CcalPrjPlanes` calibration of the light source;
    /// otherwise the invalid point (all NaN).
    math::Cpoint3<double> getLightSourcePos(unsigned sensor, unsigned camera) const override;

    /// Sets status 0; without exactly one light source stops there. Gives every camera one
    /// image list and one result list. A missing or uninitialised projector node then readies
    /// the sensor (status 5) without new images; a light source of another node kind stops in
    /// status 0. Otherwise every camera's list gets one image per pattern of the projector's
    /// capacity, of the camera's type and size (empty images without a hardware node); status
    /// 5.
    void mePreparation() override;
    /// One image list per camera (else `CsensorThrow` 24) and status 5 (else 25). Returns
    /// without change when the light source is not a projector node. Refuses with 24, before
    /// any snap, a camera list holding fewer images than the projector's pattern capacity or a
    /// camera entry without hardware node. Reads the movement positions; then, per pattern,
    /// snaps every camera in order and advances the projector; status 1.
    void meAcquisition() override;
    /// One result list and one image list per camera (else 24), status 1 (else 26). Checks
    /// every camera's graph first: result slot 0 must hold lines of 2D double points
    /// (`alg::CalgThrow` 36/37), every source slot an image (36/37), and the camera must hold
    /// an image for every source slot of its source nodes (24). Then the images fill the
    /// source slots of the source nodes one after another, each graph is calculated and its
    /// result kept; status 2.
    void meCalculate2D() override;
    /// Status 2 (else 27). Empties the 3D data; without exactly one light source returns in
    /// status 2. Otherwise triangulates by the kind of the projector's calibration (another
    /// kind gives no lines); status 3.
    void meCalculate3D() override;
    /// Every point into object coordinates; status 4.
    void meTransform() override;
    /// Hands every 3D line to `data` as a block of its own (sensor `sensorIndex`, camera 0);
    /// status 5.
    void mePush3dData(CscanData& data, unsigned sensorIndex) override;

protected:
    explicit CsensorCameraProjector(const std::string& id);

    /// The light planes of a `CcalPrjPlanes` calibration (else `CsensorThrow` 30 with the
    /// sensor's name); the 3D data become the triangulation's lines, one per stripe code.
    void calculate3d_plane();
    /// The calibrated projector of a `CcalPrjCap` calibration (else 30) with the sensor's code
    /// level and direction; appends one 3D line holding every triangulated point.
    void calculate3d_projector();
    /// The cameras alone (the projector only labels the lines); appends one 3D line.
    void calculate3d_camera();

private:
    /// The light source's node when it is a projector node, else null.
    ChardwareProjector* projectorNode();
    /// Gives `trans` every camera's model and the first result of its list: `CsensorThrow` 24
    /// unless every camera has its result list.
    void giveCameras(CtransCmProjektor& trans);

    int m_codeLevel = 9;
    bool m_direction = true;
};

} // namespace scan
