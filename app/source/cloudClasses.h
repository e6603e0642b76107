#pragma once

// The four point-cloud classes that the algorithm drivers of the main window accept, told apart
// by their exact run-time class.

#include "CglObjPntsXYZC.h"
#include "pointTypes.h"

#include <typeinfo>

namespace kora3D {

/// Calls `f(cloud)` with `object` as its exact class when that is one of
/// `CglObjPntsXYZ<TpointF>`, `CglObjPntsXYZ<TpointD>`, `CglObjPntsXYZC<TpointCF>` and
/// `CglObjPntsXYZC<TpointCD>`; returns false (without calling) for any other class. A driver
/// that takes a second object of the same class casts it to the type `f` received.
template <class F> bool withCloudClass(CglObjectBase& object, F&& f)
{
    const std::type_info& type = typeid(object);
    if (type == typeid(CglObjPntsXYZ<TpointF>))
        f(static_cast<CglObjPntsXYZ<TpointF>&>(object));
    else if (type == typeid(CglObjPntsXYZ<TpointD>))
        f(static_cast<CglObjPntsXYZ<TpointD>&>(object));
    else if (type == typeid(CglObjPntsXYZC<TpointCF>))
        f(static_cast<CglObjPntsXYZC<TpointCF>&>(object));
    else if (type == typeid(CglObjPntsXYZC<TpointCD>))
        f(static_cast<CglObjPntsXYZC<TpointCD>&>(object));
    else
        return false;
    return true;
}

} // namespace kora3D
