#pragma once

#include "CalgData.h"
#include "CbaseMatr.h"
#include "CbaseVecN.h"

namespace alg {

/// A vector of matrices of one of the eight element types (kind 7 "Vector_of_matrices"); the
/// matrices may differ in shape. Empty in a new item.
template <class T> class PLANZO_EXPORT CalgDataVecMatrices : public CalgData
{
public:
    CalgDataVecMatrices();
    ~CalgDataVecMatrices() override;

    /// A new default item (the data factory's creator); the caller owns it.
    static CalgDataVecMatrices* create();
    /// A new item of test data: 1 to 10 random matrices of 1 to 50 rows and columns each. Components of int elements lie in
    /// -16383..16384, of double elements in -1..16384/16383; every size and value is a fresh
    /// `std::rand()` draw modulo 32768 (not seeded). Reference rectangle (0, 0)-(1, 1).
    static CalgDataVecMatrices* createRandom();
    static enType s_type() { return TYPE_VEC_MATRICES; }
    static enDataType s_dataType() { return _private::TelementType<T>::value; }

    /// `target` is resized to this item's number of matrices (new positions empty, surplus ones
    /// released), then every matrix is copied as `CalgDataMatrix` copies (in place where the
    /// shapes agree); the reference rectangle is copied. CalgThrow 35 for a target of another
    /// class.
    void clone(CalgData& target) const override;
    CalgData* clone() const override;

    CbaseVecN<CbaseMatr<T>>& matrices() { return m_matrices; }
    const CbaseVecN<CbaseMatr<T>>& matrices() const { return m_matrices; }

private:
    CbaseVecN<CbaseMatr<T>> m_matrices;
};

#define ALG_EXTERN_VECMATRICES(T) extern template class CalgDataVecMatrices<T>;
ALG_ELEMENT_TYPES(ALG_EXTERN_VECMATRICES)
#undef ALG_EXTERN_VECMATRICES

} // namespace alg
