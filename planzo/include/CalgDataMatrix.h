#pragma once

#include "CalgData.h"
#include "CbaseMatr.h"

namespace alg {

/// A dense row-major matrix of one of the eight element types (kind 3 "Matrix"); 0 x 0 in a new
/// item.
template <class T> class PLANZO_EXPORT CalgDataMatrix : public CalgData
{
public:
    CalgDataMatrix();
    ~CalgDataMatrix() override;

    /// A new default item (the data factory's creator); the caller owns it.
    static CalgDataMatrix* create();
    /// A new item of test data: a random matrix of 1 to 100 rows and 1 to 100 columns. Components of int elements lie in
    /// -16383..16384, of double elements in -1..16384/16383; every size and value is a fresh
    /// `std::rand()` draw modulo 32768 (not seeded). Reference rectangle (0, 0)-(1, 1).
    static CalgDataMatrix* createRandom();
    static enType s_type() { return TYPE_MATRIX; }
    static enDataType s_dataType() { return _private::TelementType<T>::value; }

    /// Copies the matrix and the reference rectangle. A target of the same shape keeps its
    /// storage and receives the elements; any other target gets new storage. CalgThrow 35 for a
    /// target of another class.
    void clone(CalgData& target) const override;
    CalgData* clone() const override;

    /// The matrix; `data` and `matrix` are the same member.
    CbaseMatr<T>& data() { return m_data; }
    const CbaseMatr<T>& data() const { return m_data; }
    CbaseMatr<T>& matrix() { return m_data; }
    const CbaseMatr<T>& matrix() const { return m_data; }

    /// The matrix becomes a copy of `m` (elements, rows, columns). When the copy cannot be
    /// allocated (CthrowBase ERR_MALLOC) the matrix is unchanged.
    void setData(const CbaseMatr<T>& m);
    /// As `setData`: `m` is copied into a temporary matrix whose content the member takes.
    void copyData(const CbaseMatr<T>& m);

private:
    CbaseMatr<T> m_data;
};

#define ALG_EXTERN_MATRIX(T) extern template class CalgDataMatrix<T>;
ALG_ELEMENT_TYPES(ALG_EXTERN_MATRIX)
#undef ALG_EXTERN_MATRIX

} // namespace alg
