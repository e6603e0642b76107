/*
 * Implements the data item that holds a vector of vectors of element type T. It covers creation, a
 * random instance and copying into an item of the same class, and is instantiated for each type
 * listed by ALG_ELEMENT_TYPES.
 */
#include "CalgDataVecVectors.h"

#include "algDataCopy.h"
#include "algRandom.h"

#include <memory>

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

template <class T> CalgDataVecVectors<T>* CalgDataVecVectors<T>::createRandom()
{
    std::unique_ptr<CalgDataVecVectors> item(create());
    item->m_vectors.resize(std::size_t(_private::randomBelow(10) + 1));
    for (CbaseVecN<T>& v : item->m_vectors) {
        // Inner vectors get no added one, so they may be empty, unlike the outer count.
        v.resize(std::size_t(_private::randomBelow(100)));
        for (T& e : v)
            _private::randomize(e);
    }
    return item.release();
}

template <class T> void CalgDataVecVectors<T>::clone(CalgData& target) const
{
    CalgDataVecVectors& to = _private::sameClass(*this, target);
    // Cloning onto itself returns before anything is touched, the reference rectangle included.
    if (&to == this)
        return;
    // The whole vector of vectors is assigned in one step.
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
