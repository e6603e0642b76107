#pragma once

#include "CalgDataContainer.h"
#include "CbaseVecN.h"
#include "Cfsmatrix.h"
#include "Cimage.h"
#include "Cvector.h"
#include "scn/CcontCamera.h"
#include "scn/CcontProjection.h"
#include "scn/Csensor3d.h"

#include <vector>

namespace scan {

class Cmovement;
class CmovementManager;

/// The base of the sensors built from cameras and light sources mounted together. It holds the
/// cameras and light sources, the data each measurement step hands to the next (images,
/// algorithm results, 3D lines and their block records), the movement positions read at
/// acquisition, the mounting matrix, and the step status. Camera index i names entry i of the
/// cameras container and of every per-camera list.
class DETREL_EXPORT CsensorSingle : public Csensor3d
{
public:
    using Tmatrix = core::Cfsmatrix<double, 4>;
    using Tlines3d = CbaseVecN<CbaseVecN<Cvector3<double>>>;
    using Tlines2d = CbaseVecN<CbaseVecN<Cvector2<double>>>;
    using TalgList = std::vector<alg::CalgDataContainer>;

    ~CsensorSingle() override;

    unsigned ssNumber() const override { return 1; }
    unsigned cmNumber() const override { return m_cameras.size(); }
    unsigned cmNumber(unsigned sensor) const override { return sensor == 0 ? cmNumber() : 0; }
    unsigned lsNumber() const override { return m_lights.size(); }
    unsigned lsNumber(unsigned sensor) const override { return sensor == 0 ? lsNumber() : 0; }
    /// Every camera entry has a hardware node and the cameras report themselves initialised.
    bool isInitialized() const override;
    /// Every camera's model is calibrated (true without cameras).
    bool isCalibrated() const override;

    CcontCamera& getCameraContainer() { return m_cameras; }
    const CcontCamera& getCameraContainer() const { return m_cameras; }
    CcontProjection& getLightSourceContainer() { return m_lights; }
    const CcontProjection& getLightSourceContainer() const { return m_lights; }

    Cmovement* getSensorMovement() const { return m_sensorMovement; }
    /// The movement carrying the sensor, or null; not owned.
    void setSensorMovement(Cmovement* movement) { m_sensorMovement = movement; }
    bool hasSensorMovement() const { return m_sensorMovement != nullptr; }
    /// The scene's movement manager; not owned. Its movement object moves the object.
    void setMovementManager(CmovementManager& manager) { m_manager = &manager; }
    /// The manager's movement object, or null.
    Cmovement* getObjectMovement() const;
    bool hasObjectMovement() const { return getObjectMovement() != nullptr; }

    CbaseVecN<double> getSensorPosition() const { return m_sensorPos; }
    void setSensorPosition(const CbaseVecN<double>& positions) { m_sensorPos = positions; }
    CbaseVecN<double> getObjectPosition() const { return m_objectPos; }
    void setObjectPosition(const CbaseVecN<double>& positions) { m_objectPos = positions; }
    Tmatrix getSensorMatrix() const { return m_sensorMatrix; }
    void setSensorMatrix(const Tmatrix& matrix) { m_sensorMatrix = matrix; }

    CbaseVecN<CbaseVecN<Cimage>> getImageData() const { return m_images; }
    const Tlines3d& get3dData() const { return m_lines; }
    const CbaseVecN<CsensorDefs::Tinfo>& getDataInfo() const { return m_info; }

    using Csensor3d::getImageData;
    using Csensor3d::setImageData;
    /// Replaces the acquisition: copies each list of `images` into the camera's image list.
    /// Status 5 (else CsensorThrow 25), one image list per camera (else CscanThrow 33), as many
    /// lists given as held (else CscanThrow 34); then status 1.
    void setImageData(CbaseVecN<CbaseVecN<Cimage>>& images);
    /// Replaces acquisition and 2D calculation: the camera's results become one container with a
    /// copy of `lines`. Camera index (else CscanThrow 27), one result list per camera (else
    /// CsensorThrow 24), status 5 (else 25); then status 2.
    void insert2dData(unsigned camera, Tlines2d& lines);
    /// As `insert2dData`, but appends the shared `data` to the camera's results.
    void insertAlgData(unsigned camera, alg::CalgDataContainer& data);
    /// Takes over `lines` and `info`, leaving the arguments empty; the status stays.
    void set3dData(Tlines3d& lines, CbaseVecN<CsensorDefs::Tinfo>& info);
    /// The camera's results: camera index (else CscanThrow 27), one list per camera (else 24).
    const TalgList& getAlgData(unsigned camera) const;

    /// Sensor to world: the inverse of the sensor movement's base-to-tool matrix at `sensorPos`
    /// times the sensor matrix, or the sensor matrix without a movement.
    Tmatrix getMatrixSW(const CbaseVecN<double>& sensorPos) const;
    /// World to object: the manager's object-tool matrix times the object movement's
    /// base-to-tool matrix at `objectPos`, each only where present.
    Tmatrix getMatrixWO(const CbaseVecN<double>& objectPos) const;
    /// `getMatrixWO(objectPos) * getMatrixSW(sensorPos)`.
    Tmatrix getMatrixSO(
        const CbaseVecN<double>& objectPos, const CbaseVecN<double>& sensorPos) const;
    /// `getMatrixSO` at the positions stored at acquisition.
    Tmatrix getMatrixSO() const;

    /// `m` applied to the homogeneous point (x, y, z, 1), divided by w.
    static Cvector3<double> transformPoint(const Tmatrix& m, const Cvector3<double>& p);

protected:
    explicit CsensorSingle(const std::string& id);

    enStatus status() const { return m_status; }
    void setStatus(enStatus status) { m_status = status; }

    /// The preparation shared by the camera sensors: one image and result list per camera, each
    /// image list holding one image of the camera's type and size (an empty one without
    /// hardware); status 5.
    void prepareCameraData();
    /// The acquisition shared by the camera sensors: snaps the first image of every camera and
    /// reads the movement positions; status 1.
    void acquireImages();
    /// The current positions of the sensor movement and of the object movement, each where
    /// there is one; the stored positions otherwise. Nothing is stored.
    void readPositions(CbaseVecN<double>& sensorPos, CbaseVecN<double>& objectPos) const;
    /// The transformation shared by the camera sensors: every point by `getMatrixSO()`; status 4.
    void transform3dData();
    /// The push shared by the camera sensors: one scan-line record per block; status 5.
    void push3dData(CscanData& data, unsigned sensorIndex);
    /// CsensorThrow 24 unless there is one result list per camera.
    void checkAlgDataSize() const;
    /// CsensorThrow 24 unless there is one image list per camera.
    void checkImageDataSize() const;

    CbaseVecN<CbaseVecN<Cimage>> m_images;
    std::vector<TalgList> m_algData;
    Tlines3d m_lines;
    CbaseVecN<CsensorDefs::Tinfo> m_info;
    CbaseVecN<double> m_sensorPos;
    CbaseVecN<double> m_objectPos;
    Tmatrix m_sensorMatrix;
    Cmovement* m_sensorMovement = nullptr;
    CmovementManager* m_manager = nullptr;
    CcontCamera m_cameras;
    CcontProjection m_lights;

private:
    void checkCameraIndex(unsigned camera) const;
    void checkInsert(unsigned camera) const;

    enStatus m_status = SS_NOT_PREPARED;
};

} // namespace scan
