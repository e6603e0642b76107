#pragma once

#include "CalgData.h"
#include "CbaseVecN.h"

namespace alg {

/// A vector of vectors of one of the eight element types (kind 6 "Vector_of_vectors"), such as
/// lines of 2D points; the inner vectors may differ in size and may be empty. Empty in a new
/// item.
template <class T> class PLANZO_EXPORT CalgDataVecVectors : public CalgData
{
public:
    CalgDataVecVectors();
    ~CalgDataVecVectors() override;

    /// A new default item (the data factory's creator); the caller owns it.
    static CalgDataVecVectors* create();
    /// A new item of test data: 1 to 10 inner vectors of 0 to 99 random elements each. Components of int elements lie in
    /// -16383..16384, of double elements in -1..16384/16383; every size and value is a fresh
    /// `std::rand()` draw modulo 32768 (not seeded). Reference rectangle (0, 0)-(1, 1).
    static CalgDataVecVectors* createRandom();
    static enType s_type() { return TYPE_VEC_VECTORS; }
    static enDataType s_dataType() { return _private::TelementType<T>::value; }

    /// `target` receives copies of all vectors (empty inner vectors included) and the reference
    /// rectangle; CalgThrow 35 for a target of another class.
    void clone(CalgData& target) const override;
    CalgData* clone() const override;

    CbaseVecN<CbaseVecN<T>>& vectors() { return m_vectors; }
    const CbaseVecN<CbaseVecN<T>>& vectors() const { return m_vectors; }

private:
    CbaseVecN<CbaseVecN<T>> m_vectors;
};

#define ALG_EXTERN_VECVECTORS(T) extern template class CalgDataVecVectors<T>;
ALG_ELEMENT_TYPES(ALG_EXTERN_VECVECTORS)
#undef ALG_EXTERN_VECVECTORS

} // namespace alg
