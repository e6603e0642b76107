/*
 * Holds a list of CalgData2dObject entries with int or double coordinates as an objects data item;
 * createRandom fills one with random test content.
 */
#include "CalgDataVec2dObject.h"

#include "algDataCopy.h"
#include "algRandom.h"

#include <memory>

namespace alg {

template <class T>
CalgDataVec2dObject<T>::CalgDataVec2dObject()
    : CalgData(s_type(), s_dataType())
{
}

template <class T> CalgDataVec2dObject<T>::~CalgDataVec2dObject() = default;

template <class T> CalgDataVec2dObject<T>* CalgDataVec2dObject<T>::create()
{
    return new CalgDataVec2dObject;
}

template <class T> CalgDataVec2dObject<T>* CalgDataVec2dObject<T>::createRandom()
{
    std::unique_ptr<CalgDataVec2dObject> item(create());
    // At least 5 objects, plus randomBelow(100) more.
    item->m_objects.resize(std::size_t(_private::randomBelow(100) + 5));
    for (CalgData2dObject<T>& object : item->m_objects) {
        object.setType(_private::randomBelow(5) + 1); // "point" to "ellipse"
        _private::randomize(object.center().x);
        _private::randomize(object.center().y);
        // Each object gets randomBelow(5) parameters and separately sized border and inner point
        // lists, each entry random.
        object.parameter().resize(std::size_t(_private::randomBelow(5)));
        for (double& p : object.parameter())
            _private::randomize(p);
        object.borderPoints().resize(std::size_t(_private::randomBelow(100)));
        for (Cvector2<T>& p : object.borderPoints())
            _private::randomize(p);
        object.innerPoints().resize(std::size_t(_private::randomBelow(100)));
        for (Cvector2<T>& p : object.innerPoints())
            _private::randomize(p);
        object.setCode(_private::randomBelow(100) - 2);
    }
    return item.release();
}

template <class T> void CalgDataVec2dObject<T>::clone(CalgData& target) const
{
    CalgDataVec2dObject& to = _private::sameClass(*this, target);
    // Copying into itself is skipped, which also leaves the rectangle alone.
    if (&to == this)
        return;
    // The target's list is replaced by assignment, so it ends with this item's number of objects.
    to.m_objects = m_objects;
    to.setRefRect(refRect());
}

template <class T> CalgData* CalgDataVec2dObject<T>::clone() const
{
    return _private::cloneNew(*this);
}

// Only int and double coordinates are instantiated.
template class CalgDataVec2dObject<int>;
template class CalgDataVec2dObject<double>;

} // namespace alg
