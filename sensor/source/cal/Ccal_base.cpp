/*
 * Root of the calibration models: each model reports a class name and a type code. createByType
 * and createByName build models from these, and familyType maps a type to the code of its base.
 */
#include "cal/Ccal_base.h"

#include "cal/CcalCamera.h"
#include "cal/CcalCameraCap.h"
#include "cal/CcalCameraOpenCV.h"
#include "cal/CcalLaser.h"
#include "cal/CcalMotionLin.h"
#include "cal/CcalMotionRot.h"
#include "cal/CcalPrjCap.h"
#include "cal/CcalPrjPlanes.h"
#include "cal/CcalProjection.h"

#include <cstring>

Ccal_base::~Ccal_base() = default;

const char* Ccal_base::clName() const
{
    return "Ccal_base";
}

int32_t Ccal_base::clType() const
{
    return 1;
}

Ccal_base* Ccal_base::createByType(int32_t type)
{
    switch (type) {
    case 2:
        return new CcalCamera;
    case 4:
        return new CcalCameraCap;
    case 5:
        return new CcalCameraOpenCV;
    case 6:
        return new CcalProjection;
    // Models 7, 11 and 12 are reset after construction, so they start with default settings or
    // identity matrices.
    case 7: {
        auto* model = new CcalPrjPlanes;
        model->reset(true);
        return model;
    }
    case 8:
        return new CcalPrjCap;
    case 9:
        return new CcalLaser;
    case 11: {
        auto* model = new CcalMotionLin;
        model->reset(true);
        return model;
    }
    case 12: {
        auto* model = new CcalMotionRot;
        model->reset(true);
        return model;
    }
    default:
        // 1, 3 and 10 are bases that are never created on their own.
        return nullptr;
    }
}

Ccal_base* Ccal_base::createByName(const char* name)
{
    // Names compare exactly, case included; null or an unlisted name gives null.
    if (name == nullptr)
        return nullptr;
    // Only the models a calibration file may name; the placeholders and bases are refused.
    static const struct
    {
        const char* name;
        int32_t type;
    } s_named[] = { { "CcalCameraCap", 4 }, { "CcalCameraOpenCV", 5 }, { "CcalPrjPlanes", 7 },
        { "CcalPrjCap", 8 }, { "CcalLaser", 9 }, { "CcalMotionLin", 11 }, { "CcalMotionRot", 12 } };
    for (const auto& entry : s_named) {
        if (std::strcmp(entry.name, name) == 0)
            return createByType(entry.type);
    }
    return nullptr;
}

int32_t Ccal_base::familyType(int32_t type)
{
    // For example, CcalMotionRot's 12 gives 10 and CcalPrjCap's 8 gives 6; types 1 and 3 give 0,
    // like unknown codes.
    switch (type) {
    case 2:
    case 6:
    case 10:
        return 1;
    case 4:
    case 5:
        return 2;
    case 7:
    case 8:
    case 9:
        return 6;
    case 11:
    case 12:
        return 10;
    default:
        return 0;
    }
}
