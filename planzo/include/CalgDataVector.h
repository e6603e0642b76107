#pragma once

#include "CalgData.h"
#include "CbaseVecN.h"

namespace alg {

/// A vector of values of one of the eight element types (kind 2 "Vector"); empty in a new item.
template <class T> class PLANZO_EXPORT CalgDataVector : public CalgData
{
public:
    CalgDataVector();
    ~CalgDataVector() override;

    /// A new default item (the data factory's creator); the caller owns it.
    static CalgDataVector* create();
    /// A new item of test data: 1 to 100 random elements. Components of int elements lie in
    /// -16383..16384, of double elements in -1..16384/16383; every size and value is a fresh
    /// `std::rand()` draw modulo 32768 (not seeded). Reference rectangle (0, 0)-(1, 1).
    static CalgDataVector* createRandom();
    static enType s_type() { return TYPE_VECTOR; }
    static enDataType s_dataType() { return _private::TelementType<T>::value; }

    /// `target` receives copies of all elements (its former ones are released) and the
    /// reference rectangle; CalgThrow 35 for a target of another class.
    void clone(CalgData& target) const override;
    CalgData* clone() const override;

    CbaseVecN<T>& data() { return m_data; }
    const CbaseVecN<T>& data() const { return m_data; }

private:
    CbaseVecN<T> m_data;
};

#define ALG_EXTERN_VECTOR(T) extern template class CalgDataVector<T>;
ALG_ELEMENT_TYPES(ALG_EXTERN_VECTOR)
#undef ALG_EXTERN_VECTOR

} // namespace alg
