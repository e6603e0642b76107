// A device plug-in for the tests, built in several variants from this one source:
//   PLUGIN_KIND 0, 1 or 3: a simulated camera device, projector or motion controller (the fake
//     drivers of the tests);
//   PLUGIN_DEVICE_NAME: the device name it registers under;
//   PLUGIN_NO_CREATE: without "fnCreateDeviceObj";
//   PLUGIN_NULL_NAME: "fnDeviceName" answers null;
//   PLUGIN_NULL_CREATE: the creator returns null;
//   PLUGIN_LYING_CLASS: reports class 0, and so does its device, which is a projector.

#include "testCameraDriver.h"
#include "testMotionDriver.h"
#include "testProjector.h"

#define PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

#ifndef PLUGIN_NO_CREATE
namespace {

#ifdef PLUGIN_LYING_CLASS
class TlyingProjector : public TfakeProjector
{
public:
    using TfakeProjector::TfakeProjector;
    enDevClass dvClassType() const override { return DEV_CAMERA; }
};
#endif

Capi_Device* create()
{
#if defined(PLUGIN_NULL_CREATE)
    return nullptr;
#elif defined(PLUGIN_LYING_CLASS)
    return new TlyingProjector(4, 6, PLUGIN_DEVICE_NAME);
#elif PLUGIN_KIND == 0
    auto* camera = new TfakeCameraDriver(2, PLUGIN_DEVICE_NAME);
    return camera;
#elif PLUGIN_KIND == 1
    return new TfakeProjector(8, 6, PLUGIN_DEVICE_NAME);
#else
    return new TfakeMotionDriver(4, PLUGIN_DEVICE_NAME);
#endif
}

} // namespace
#endif

PLUGIN_EXPORT CdeviceDefs::enDevClass fnClassType()
{
    return static_cast<CdeviceDefs::enDevClass>(PLUGIN_KIND);
}

PLUGIN_EXPORT const char* fnClassName()
{
#if PLUGIN_KIND == 0
    return "TfakeCameraDriver";
#elif PLUGIN_KIND == 1
    return "TfakeProjector";
#else
    return "TfakeMotionDriver";
#endif
}

PLUGIN_EXPORT const char* fnDeviceName()
{
#ifdef PLUGIN_NULL_NAME
    return nullptr;
#else
    return PLUGIN_DEVICE_NAME;
#endif
}

#ifndef PLUGIN_NO_CREATE
PLUGIN_EXPORT Capi_Device* fnCreateDeviceObj()
{
    return create();
}
#endif
