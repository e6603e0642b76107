/*
 * Implements the data item that holds a vector of matrices of element type T. It covers creation,
 * a random instance and copying into an item of the same class. The class is instantiated once for
 * each type listed by ALG_ELEMENT_TYPES.
 */
#include "CalgDataVecMatrices.h"

#include "algDataCopy.h"
#include "algRandom.h"

#include <memory>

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

template <class T> CalgDataVecMatrices<T>* CalgDataVecMatrices<T>::createRandom()
{
    std::unique_ptr<CalgDataVecMatrices> item(create());
    // One is added to the random count, so a draw of 0 still gives one matrix.
    item->m_matrices.resize(std::size_t(_private::randomBelow(10) + 1));
    for (CbaseMatr<T>& m : item->m_matrices) {
        CbaseMatr<T> random = _private::randomMatrix<T>(50);
        // The swap moves the random matrix into its place in the vector.
        m.swap(random);
    }
    return item.release();
}

template <class T> void CalgDataVecMatrices<T>::clone(CalgData& target) const
{
    CalgDataVecMatrices& to = _private::sameClass(*this, target);
    // Cloning onto itself skips the cell copy but still sets the reference rectangle.
    if (&to != this) {
        to.m_matrices.resize(m_matrices.size());
        // Each matrix is copied through copyMatrix after the target vector has been resized to the
        // same count.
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
