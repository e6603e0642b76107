#include "CalgDataVecVectors.h"

#include "algDataCopy.h"

namespace alg {

template <class T>
CalgDataVecVectors<T>::CalgDataVecVectors()
    : CalgData(s_type(), s_dataType())
{
}

template <class T> CalgDataVecVectors<T>::~CalgDataVecVectors() = default;

template <class T> CalgDataVecVectors<T>* CalgDataVecVectors<T>::create()
{
    return new CalgDataVecVectors;
}

template <class T> void CalgDataVecVectors<T>::clone(CalgData& target) const
{
    CalgDataVecVectors& to = _private::sameClass(*this, target);
    if (&to == this)
        return;
    to.m_vectors = m_vectors;
    to.setRefRect(refRect());
}

template <class T> CalgData* CalgDataVecVectors<T>::clone() const
{
    return _private::cloneNew(*this);
}

#define ALG_INSTANTIATE(T) template class CalgDataVecVectors<T>;
ALG_ELEMENT_TYPES(ALG_INSTANTIATE)

} // namespace alg
