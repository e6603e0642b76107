/*
 * Wraps a digital I/O device as a hardware node that deletes the device when destroyed.
 */
#include "scn/ChardwareDigitalIO.h"

#include "Capi_Device.h"

namespace scan {

ChardwareDigitalIO::ChardwareDigitalIO(Capi_Device& device)
    : Chardware(device, std::string())
{
}

ChardwareDigitalIO::~ChardwareDigitalIO()
{
    delete &device();
}

} // namespace scan
