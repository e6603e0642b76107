/*
 * Implements the data item that holds one vector of element type T, with creation, a random
 * instance and copying into an item of the same class, instantiated for each type listed by
 * ALG_ELEMENT_TYPES.
 */
#include "CalgDataVector.h"

#include "algDataCopy.h"
#include "algRandom.h"

#include <memory>

namespace alg {

template <class T>
CalgDataVector<T>::CalgDataVector()
    : CalgData(s_type(), s_dataType())
{
}

template <class T> CalgDataVector<T>::~CalgDataVector() = default;

template <class T> CalgDataVector<T>* CalgDataVector<T>::create()
{
    return new CalgDataVector;
}

template <class T> CalgDataVector<T>* CalgDataVector<T>::createRandom()
{
    std::unique_ptr<CalgDataVector> item(create());
    // One is added to the random count, so a draw of 0 still gives one element.
    item->m_data.resize(std::size_t(_private::randomBelow(100) + 1));
    for (T& e : item->m_data)
        _private::randomize(e);
    return item.release();
}

template <class T> void CalgDataVector<T>::clone(CalgData& target) const
{
    CalgDataVector& to = _private::sameClass(*this, target);
    // Cloning onto itself returns at once and leaves the reference rectangle as it is.
    if (&to == this)
        return;
    to.m_data = m_data;
    to.setRefRect(refRect());
}

template <class T> CalgData* CalgDataVector<T>::clone() const
{
    return _private::cloneNew(*this);
}

#define ALG_INSTANTIATE(T) template class CalgDataVector<T>;
ALG_ELEMENT_TYPES(ALG_INSTANTIATE)

} // namespace alg
