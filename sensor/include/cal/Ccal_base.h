#pragma once

#include "detrel_0015_export.h"

#include <cstdint>

/// The root of the calibration models: how a camera, a light source or an axis of a sensor
/// relates measurements to 3D space. Every model names its class (`clName`, also the name under
/// which calibration files store it), reports a type code (`clType`), copies itself (`clone`)
/// and says whether it holds a calibration (`isCalibrated`).
///
/// Type codes: 1 `Ccal_base`, 2 `CcalCamera`, 3 `CcalCameraPixQuad`, 4 `CcalCameraCap`,
/// 5 `CcalCameraOpenCV`, 6 `CcalProjection`, 7 `CcalPrjPlanes`, 8 `CcalPrjCap`, 9 `CcalLaser`,
/// 10 `CcalMotion`, 11 `CcalMotionLin`, 12 `CcalMotionRot`.
///
/// Models are plain values: no locks, no observers, no errors. Whoever owns a model deletes it
/// through this class.
class DETREL_EXPORT Ccal_base
{
public:
    virtual ~Ccal_base();

    /// The class name ("Ccal_base" here).
    virtual const char* clName() const;
    /// The type code (1 here).
    virtual int32_t clType() const;
    /// A new model of the same class with every field copied; the caller owns it.
    virtual Ccal_base* clone() const = 0;
    /// True when the model holds a calibration.
    virtual bool isCalibrated() const = 0;

    /// A new model in its initial state for the codes 2, 4, 5, 6, 7 (after `reset`), 8, 9, 11
    /// and 12 (after `reset`); null for every other code (the abstract and base codes 1, 3 and
    /// 10 included). The caller owns the model.
    static Ccal_base* createByType(int32_t type);
    /// A new model for the class names "CcalCameraCap", "CcalCameraOpenCV", "CcalPrjPlanes",
    /// "CcalPrjCap", "CcalLaser", "CcalMotionLin" and "CcalMotionRot", compared exactly (case
    /// included); null for a null name and every other text, the placeholder and base class
    /// names included.
    static Ccal_base* createByName(const char* name);
    /// The code of the family a type belongs to: 2, 6 and 10 give 1; 4 and 5 give 2 (real
    /// camera models); 7, 8 and 9 give 6 (real light-source models); 11 and 12 give 10; every
    /// other code, 3 included, gives 0.
    static int32_t familyType(int32_t type);

protected:
    Ccal_base() = default;
    Ccal_base(const Ccal_base&) = default;
    Ccal_base& operator=(const Ccal_base&) = default;
};
