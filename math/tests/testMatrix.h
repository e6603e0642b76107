#pragma once

// Helpers the matrix, eigen-decomposition and solver tests share: matrices written row by row,
// exact comparison of shape and elements, distances between matrices, expected exceptions.

#include "Cmatrix.h"
#include "CthrowMath.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <vector>

#include <gtest/gtest.h>

namespace testMatrix {

template <class T> struct Telement
{
    using type = T;
};

/// A matrix from its rows (all of the same length): `rows({{1, 2}, {3, 4}})` for double,
/// `rows<float>(...)` for float.
template <class T = double>
math::Cmatrix<T> rows(
    std::initializer_list<std::initializer_list<typename Telement<T>::type>> values)
{
    const unsigned m = unsigned(values.size());
    const unsigned n = m ? unsigned(values.begin()->size()) : 0;
    math::Cmatrix<T> A(m, n);
    T* out = A.getBase();
    for (const auto& row : values)
        out = std::copy(row.begin(), row.end(), out);
    return A;
}

/// The square diagonal matrix of `values`: `diag({1, 5, 2})`.
template <class T = double>
math::Cmatrix<T> diag(std::initializer_list<typename Telement<T>::type> values)
{
    const unsigned n = unsigned(values.size());
    math::Cmatrix<T> A(n, n, T(0));
    unsigned i = 0;
    for (T v : values) {
        A(i, i) = v;
        ++i;
    }
    return A;
}

template <class T> math::Cmatrix<T> identity(unsigned n)
{
    math::Cmatrix<T> I(n, n);
    I.setIdentity();
    return I;
}

template <class T> std::vector<T> elements(const math::Cmatrix<T>& A)
{
    return std::vector<T>(A.begin(), A.end());
}

/// Same shape and exactly the same elements.
template <class T>
void expectMatrix(const math::Cmatrix<T>& expected, const math::Cmatrix<T>& actual)
{
    EXPECT_EQ(expected.m(), actual.m());
    EXPECT_EQ(expected.n(), actual.n());
    EXPECT_EQ(elements(expected), elements(actual));
}

/// The largest element difference; both matrices must have the same shape.
template <class T> T maxAbsDiff(const math::Cmatrix<T>& A, const math::Cmatrix<T>& B)
{
    EXPECT_EQ(A.m(), B.m());
    EXPECT_EQ(A.n(), B.n());
    T d = 0;
    for (std::size_t k = 0; k < A.size() && k < B.size(); ++k)
        d = std::max(d, std::fabs(A.getBase()[k] - B.getBase()[k]));
    return d;
}

/// The Frobenius norm √(Σ a²).
template <class T> T frobenius(const math::Cmatrix<T>& A)
{
    T sum = 0;
    for (T e : A)
        sum += e * e;
    return std::sqrt(sum);
}

/// Expects `op` to throw `math::CthrowMath` with `id`.
inline void expectThrows(int id, const std::function<void()>& op)
{
    try {
        op();
        ADD_FAILURE() << "no exception";
    } catch (const math::CthrowMath& e) {
        EXPECT_EQ(id, e.getError());
    }
}

} // namespace testMatrix
