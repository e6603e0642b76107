#pragma once

#include "CalgData.h"

namespace alg {

/// A single value of one of the eight element types (kind 1 "Primitive"). A new item holds the
/// value-initialised T (0, or a zero vector).
template <class T> class PLANZO_EXPORT CalgDataPrimitive : public CalgData
{
public:
    CalgDataPrimitive();
    ~CalgDataPrimitive() override;

    /// A new default item (the data factory's creator); the caller owns it.
    static CalgDataPrimitive* create();
    /// A new item of test data: one random value. Components of int elements lie in
    /// -16383..16384, of double elements in -1..16384/16383; every size and value is a fresh
    /// `std::rand()` draw modulo 32768 (not seeded). Reference rectangle (0, 0)-(1, 1).
    static CalgDataPrimitive* createRandom();
    static enType s_type() { return TYPE_PRIMITIVE; }
    static enDataType s_dataType() { return _private::TelementType<T>::value; }

    /// Copies value and reference rectangle; CalgThrow 35 for a target of another class.
    void clone(CalgData& target) const override;
    CalgData* clone() const override;

    const T& value() const { return m_value; }
    void setValue(const T& value) { m_value = value; }

private:
    T m_value;
};

#define ALG_EXTERN_PRIMITIVE(T) extern template class CalgDataPrimitive<T>;
ALG_ELEMENT_TYPES(ALG_EXTERN_PRIMITIVE)
#undef ALG_EXTERN_PRIMITIVE

} // namespace alg
