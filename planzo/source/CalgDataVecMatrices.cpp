#include "CalgDataVecMatrices.h"

#include "algDataCopy.h"

namespace alg {

template <class T>
CalgDataVecMatrices<T>::CalgDataVecMatrices()
    : CalgData(s_type(), s_dataType())
{
}

template <class T> CalgDataVecMatrices<T>::~CalgDataVecMatrices() = default;

template <class T> CalgDataVecMatrices<T>* CalgDataVecMatrices<T>::create()
{
    return new CalgDataVecMatrices;
}

template <class T> void CalgDataVecMatrices<T>::clone(CalgData& target) const
{
    CalgDataVecMatrices& to = _private::sameClass(*this, target);
    if (&to != this) {
        to.m_matrices.resize(m_matrices.size());
        for (std::size_t i = 0; i < m_matrices.size(); ++i)
            _private::copyMatrix(m_matrices[i], to.m_matrices[i]);
    }
    to.setRefRect(refRect());
}

template <class T> CalgData* CalgDataVecMatrices<T>::clone() const
{
    return _private::cloneNew(*this);
}

#define ALG_INSTANTIATE(T) template class CalgDataVecMatrices<T>;
ALG_ELEMENT_TYPES(ALG_INSTANTIATE)

} // namespace alg
