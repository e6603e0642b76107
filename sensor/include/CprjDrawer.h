#pragma once

namespace MdrwProjector {
class CphaseShift;
class CgrayCode;
class Cimg;
class Crectangle;
class Cellipse;
class Cline;
} // namespace MdrwProjector

/// The drawing interface of a projector driver (`CAbasePrj::getDrawer`): one operation per kind
/// of projector drawing command. A driver that cannot show a kind throws `CthrowProj`
/// ERR_PRJOBJECT with the command's type name. The object belongs to its driver.
class CprjDrawer
{
public:
    virtual ~CprjDrawer() = default;

    virtual void drawPhaseShift(MdrwProjector::CphaseShift& command) = 0;
    virtual void drawGrayCode(MdrwProjector::CgrayCode& command) = 0;
    virtual void drawImage(MdrwProjector::Cimg& command) = 0;
    virtual void drawRectangle(MdrwProjector::Crectangle& command) = 0;
    virtual void drawEllipse(MdrwProjector::Cellipse& command) = 0;
    virtual void drawLine(MdrwProjector::Cline& command) = 0;
};
