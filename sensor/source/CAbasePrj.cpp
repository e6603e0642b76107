/*
 * Device base that only passes its name on to Capi_Device.
 */
#include "CAbasePrj.h"

CAbasePrj::CAbasePrj(const std::string& name)
    : Capi_Device(name)
{
}

CAbasePrj::~CAbasePrj() = default;
