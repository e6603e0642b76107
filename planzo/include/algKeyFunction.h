#pragma once

#include "Cvector.h"
#include "planzo_0015_export.h"

#include <string>

namespace alg {
namespace _private {

/// The type key of a scalar type, as the data XML writes it into "type" attributes: "char",
/// "byte" (unsigned char), "word" (unsigned short), "int", "dword" (unsigned long), "size_t"
/// (unsigned int), "float", "double". Defined for these eight types only.
template <class T> std::string keyFunction();

template <> PLANZO_EXPORT std::string keyFunction<char>();
template <> PLANZO_EXPORT std::string keyFunction<unsigned char>();
template <> PLANZO_EXPORT std::string keyFunction<unsigned short>();
template <> PLANZO_EXPORT std::string keyFunction<int>();
template <> PLANZO_EXPORT std::string keyFunction<unsigned long>();
template <> PLANZO_EXPORT std::string keyFunction<unsigned int>();
template <> PLANZO_EXPORT std::string keyFunction<float>();
template <> PLANZO_EXPORT std::string keyFunction<double>();

/// What the value codecs need to know of an element type: its scalar type, the number of
/// scalars in one element and the element's type key ("int", "double", or "vec", the count and
/// the scalar key for the vectors: "vec3double").
template <class T> struct TxmlValue
{
    using Tscalar = T;
    static constexpr int count = 1;
    static Tscalar* scalars(T& v) { return &v; }
    static const Tscalar* scalars(const T& v) { return &v; }
    static std::string key() { return keyFunction<T>(); }
};
template <class S, int N> struct TxmlVecValue
{
    using Tscalar = S;
    static constexpr int count = N;
    static Tscalar* scalars(core::CfixedVec<S, N>& v) { return v.v; }
    static const Tscalar* scalars(const core::CfixedVec<S, N>& v) { return v.v; }
    static std::string key() { return "vec" + std::to_string(N) + keyFunction<S>(); }
};
template <class S> struct TxmlValue<Cvector2<S>> : TxmlVecValue<S, 2>
{
};
template <class S> struct TxmlValue<Cvector3<S>> : TxmlVecValue<S, 3>
{
};
template <class S> struct TxmlValue<Cvector4<S>> : TxmlVecValue<S, 4>
{
};

} // namespace _private
} // namespace alg
