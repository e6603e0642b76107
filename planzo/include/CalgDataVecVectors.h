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
