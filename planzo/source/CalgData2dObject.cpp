#include "CalgData2dObject.h"

#include <iterator>
#include <limits>

namespace alg {

namespace {

const char* const kObjectNames[] = { "point", "line", "rect", "circle", "ellipse", "polygon" };

} // namespace

// Both coordinates are set (the default point leaves y unset), so no indeterminate value is ever
// read or copied.
template <class T>
CalgData2dObject<T>::CalgData2dObject()
    : m_type(OBJ_INVALID)
    , m_center(std::numeric_limits<T>::quiet_NaN(), std::numeric_limits<T>::quiet_NaN())
    , m_code(NO_CODE)
{
}

template <class T> std::string CalgData2dObject<T>::objectType2string(int type)
{
    if (type < OBJ_POINT || type > OBJ_POLYGON)
        return "invalid";
    return kObjectNames[type - OBJ_POINT];
}

template <class T> int CalgData2dObject<T>::string2objectType(const std::string& text)
{
    for (int i = 0; i < int(std::size(kObjectNames)); ++i) {
        if (text == kObjectNames[i])
            return OBJ_POINT + i;
    }
    return OBJ_INVALID;
}

template class CalgData2dObject<int>;
template class CalgData2dObject<double>;

} // namespace alg
