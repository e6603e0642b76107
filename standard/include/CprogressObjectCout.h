#pragma once

#include "CprogressHandlerCout.h"
#include "CprogressObject.h"
#include "tarkel_0015_export.h"

/// A progress counter without abort flag that prints every step on the console through its
/// own `CprogressHandlerCout`.
class TARKEL_EXPORT CprogressObjectCout : public CprogressObject
{
public:
    CprogressObjectCout();
    ~CprogressObjectCout() override;

private:
    CprogressHandlerCout m_cout;
};
