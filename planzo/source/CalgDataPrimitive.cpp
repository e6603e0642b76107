/*
 * Holds a single value of one element type as a primitive data item, instantiated for each type
 * ALG_ELEMENT_TYPES lists.
 */
#include "CalgDataPrimitive.h"

#include "algDataCopy.h"
#include "algRandom.h"

#include <memory>

namespace alg {

// The value is value-initialised, so an int or double starts at 0.
template <class T>
CalgDataPrimitive<T>::CalgDataPrimitive()
    : CalgData(s_type(), s_dataType())
    , m_value()
{
}

template <class T> CalgDataPrimitive<T>::~CalgDataPrimitive() = default;

template <class T> CalgDataPrimitive<T>* CalgDataPrimitive<T>::create()
{
    return new CalgDataPrimitive;
}

template <class T> CalgDataPrimitive<T>* CalgDataPrimitive<T>::createRandom()
{
    std::unique_ptr<CalgDataPrimitive> item(create());
    // The unique_ptr frees the item if randomising throws.
    _private::randomize(item->m_value);
    return item.release();
}

template <class T> void CalgDataPrimitive<T>::clone(CalgData& target) const
{
    CalgDataPrimitive& to = _private::sameClass(*this, target);
    // A plain assignment, so cloning into itself needs no special case.
    to.m_value = m_value;
    to.setRefRect(refRect());
}

template <class T> CalgData* CalgDataPrimitive<T>::clone() const
{
    return _private::cloneNew(*this);
}

#define ALG_INSTANTIATE(T) template class CalgDataPrimitive<T>;
ALG_ELEMENT_TYPES(ALG_INSTANTIATE)

} // namespace alg
