#pragma once

// Fixed-length value vectors of 2, 3 and 4 elements. They hold exactly their elements, in index
// order, and nothing else (no size field, no virtual table), so arrays of them can be handed to
// file and image code as plain blocks.
//
// The templates have default visibility, so that their instantiations, and the exported
// templates instantiated over them (the vector property items), are one type in every module.

#include "tarkel_0015_export.h"

#include <cstddef>

namespace core {

/// The common part of Cvector2/3/4: N elements of T. Default construction leaves them unset.
template <class T, int N>
struct TARKEL_EXPORT CfixedVec
{
    T v[N];

    T& operator[](int i) { return v[i]; }
    const T& operator[](int i) const { return v[i]; }
    static constexpr int size() { return N; }
    T* data() { return v; }
    const T* data() const { return v; }

    /// Element-wise `==`: a NaN element never compares equal.
    friend bool operator==(const CfixedVec& a, const CfixedVec& b)
    {
        for (int i = 0; i < N; ++i) {
            if (!(a.v[i] == b.v[i]))
                return false;
        }
        return true;
    }
    friend bool operator!=(const CfixedVec& a, const CfixedVec& b) { return !(a == b); }
};

} // namespace core

/// Two elements: x, y (or width, height).
template <class T>
struct TARKEL_EXPORT Cvector2 : core::CfixedVec<T, 2>
{
    Cvector2() = default;
    Cvector2(T x, T y)
        : core::CfixedVec<T, 2>{{x, y}}
    {
    }
};

/// Three elements: x, y, z (or red, green, blue).
template <class T>
struct TARKEL_EXPORT Cvector3 : core::CfixedVec<T, 3>
{
    Cvector3() = default;
    Cvector3(T x, T y, T z)
        : core::CfixedVec<T, 3>{{x, y, z}}
    {
    }
};

/// Four elements.
template <class T>
struct TARKEL_EXPORT Cvector4 : core::CfixedVec<T, 4>
{
    Cvector4() = default;
    Cvector4(T a, T b, T c, T d)
        : core::CfixedVec<T, 4>{{a, b, c, d}}
    {
    }
};
