#include "scn/Csensor3d.h"

#include "Cimage.h"

namespace scan {

Csensor3d::Csensor3d(const std::string& id)
    : Cproperty(nullptr)
    , m_id(id)
{
    // Any number of sensors may carry the same name, so the set stays out of the global list.
    prSetName("Sensor", false);
}

Csensor3d::~Csensor3d()
{
    obsNotify(0, nullptr);
}

std::string Csensor3d::name() const
{
    return prGetName();
}

math::Cpoint3<double> Csensor3d::getCameraPos(unsigned, unsigned) const
{
    return math::Cpoint3<double>();
}

math::Cpoint3<double> Csensor3d::getLightSourcePos(unsigned, unsigned) const
{
    return math::Cpoint3<double>();
}

Csensor3d::enStatus Csensor3d::meGetStatus()
{
    return SS_NOT_PREPARED;
}

bool Csensor3d::setImageData(Cimage&, unsigned, unsigned, unsigned)
{
    return false;
}

Cimage Csensor3d::getImageData(unsigned, unsigned, unsigned) const
{
    return Cimage();
}

} // namespace scan
