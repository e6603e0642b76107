#pragma once

// Helpers of the sensor tests: the camera-list entry of a fake camera and the id of the error
// a call throws.

#include "CdeviceCamera.h"

#include <functional>
#include <string>

namespace testSensor {

/// A camera-list entry with pixel pitch 0.01 in both directions.
inline TcamPortInfo cameraInfo(
    const std::string& name, int width, int height, CimgDefs::enType type)
{
    TcamPortInfo info;
    info.CameraName = name;
    info.Width = width;
    info.Height = height;
    info.dx = 0.01;
    info.dy = 0.01;
    info.imgType = type;
    return info;
}

/// The id of the `E` that `call` throws, -1 when it throws none.
template <class E> int errorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const E& ex) {
        return ex.getError();
    }
    return -1;
}

} // namespace testSensor
