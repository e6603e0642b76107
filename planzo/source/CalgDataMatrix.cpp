/*
 * Holds a CbaseMatr of one element type as a matrix data item; new contents are built aside and
 * then swapped in.
 */
#include "CalgDataMatrix.h"

#include "algDataCopy.h"
#include "algRandom.h"

#include <memory>

namespace alg {

template <class T>
CalgDataMatrix<T>::CalgDataMatrix()
    : CalgData(s_type(), s_dataType())
{
}

template <class T> CalgDataMatrix<T>::~CalgDataMatrix() = default;

template <class T> CalgDataMatrix<T>* CalgDataMatrix<T>::create()
{
    return new CalgDataMatrix;
}

template <class T> CalgDataMatrix<T>* CalgDataMatrix<T>::createRandom()
{
    std::unique_ptr<CalgDataMatrix> item(create());
    CbaseMatr<T> m = _private::randomMatrix<T>(100);
    // Swapping moves the random matrix in without a second copy.
    item->m_data.swap(m);
    return item.release();
}

template <class T> void CalgDataMatrix<T>::clone(CalgData& target) const
{
    CalgDataMatrix& to = _private::sameClass(*this, target);
    _private::copyMatrix(m_data, to.m_data);
    // The target takes this item's reference rectangle as well as its entries.
    to.setRefRect(refRect());
}

template <class T> CalgData* CalgDataMatrix<T>::clone() const
{
    return _private::cloneNew(*this);
}

template <class T> void CalgDataMatrix<T>::setData(const CbaseMatr<T>& m)
{
    // Shares copyData's path, so passing the held matrix itself is allowed.
    copyData(m);
}

// Copy first, then exchange: a failed allocation leaves the member as it was, and `m` may be
// the member itself.
template <class T> void CalgDataMatrix<T>::copyData(const CbaseMatr<T>& m)
{
    CbaseMatr<T> temporary(m);
    m_data.swap(temporary);
}

#define ALG_INSTANTIATE(T) template class CalgDataMatrix<T>;
// Emits the class for every element type ALG_ELEMENT_TYPES lists, so callers link against these
// instances instead of compiling their own.
ALG_ELEMENT_TYPES(ALG_INSTANTIATE)

} // namespace alg
