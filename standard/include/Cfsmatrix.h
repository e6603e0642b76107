#pragma once

#include "CmatrixBase.h"
#include "CthrowPattern.h"

#include <cstddef>
#include <string>

namespace core {

/// A fixed-size N x N matrix of T held by value, 16 doubles for the 4 x 4 homogeneous transforms
/// of movements and sensors (N = 4). Elements are stored by rows: element (i, j) lies at
/// position N·i + j of `data()`, rows and columns counted from 0. A new matrix is the identity.
///
/// Element and row access check nothing in a release build (assertions in a debug build); the
/// caller keeps i, j < N. Nothing allocates; copying a whole `CmatrixBase` in or out is the only
/// operation that can throw.
template <class T, unsigned N> class Cfsmatrix
{
    static_assert(N > 0, "a matrix needs at least one row");

public:
    using value_type = T;

    /// The identity.
    Cfsmatrix() { setIdentity(); }

    /// Copies a dense matrix (`math::Cmatrix<T>` or any `CmatrixBase` over T) element by element.
    /// Throws CthrowBase ERR_RANGE (the shape as extra information) unless it is N x N.
    template <class Check, class Storage>
    explicit Cfsmatrix(const CmatrixBase<T, Check, Storage>& m)
    {
        copyFrom(m);
    }

    /// Zeros everywhere, ones on the diagonal.
    void setIdentity()
    {
        for (unsigned i = 0; i < N * N; ++i)
            m_e[i] = T(0);
        for (unsigned i = 0; i < N; ++i)
            m_e[i * N + i] = T(1);
    }

    /// Element (i, j).
    T& operator()(unsigned i, unsigned j)
    {
        assert(i < N && j < N);
        return m_e[i * N + j];
    }
    const T& operator()(unsigned i, unsigned j) const
    {
        assert(i < N && j < N);
        return m_e[i * N + j];
    }

    /// The N elements of row i: `A[i][j]` is element (i, j).
    T* operator[](unsigned i)
    {
        assert(i < N);
        return m_e + i * N;
    }
    const T* operator[](unsigned i) const
    {
        assert(i < N);
        return m_e + i * N;
    }

    /// The N·N elements by rows.
    T* data() { return m_e; }
    const T* data() const { return m_e; }

    /// The ordinary product A·B; each element sums A(i, k)·B(k, j) for ascending k.
    Cfsmatrix operator*(const Cfsmatrix& B) const
    {
        Cfsmatrix P(Tuninitialised {});
        for (unsigned i = 0; i < N; ++i) {
            for (unsigned j = 0; j < N; ++j) {
                T s = T(0);
                for (unsigned k = 0; k < N; ++k)
                    s += m_e[i * N + k] * B.m_e[k * N + j];
                P.m_e[i * N + j] = s;
            }
        }
        return P;
    }

    /// A := A·B. The product is formed in a temporary first, so B may be A itself.
    Cfsmatrix& operator*=(const Cfsmatrix& B)
    {
        *this = *this * B;
        return *this;
    }

    /// True when every element equals (==) the other's; NaN elements never compare equal.
    bool operator==(const Cfsmatrix& B) const
    {
        for (unsigned i = 0; i < N * N; ++i) {
            if (!(m_e[i] == B.m_e[i]))
                return false;
        }
        return true;
    }
    bool operator!=(const Cfsmatrix& B) const { return !(*this == B); }

    /// Replaces `m` by an N x N copy of this matrix (any previous shape). Allocation failures
    /// throw CthrowBase ERR_MALLOC and leave `m` empty.
    template <class Check, class Storage> void copyTo(CmatrixBase<T, Check, Storage>& m) const
    {
        m = CmatrixBase<T, Check, Storage>(N, N);
        for (unsigned i = 0; i < N; ++i) {
            for (unsigned j = 0; j < N; ++j)
                m(i, j) = m_e[i * N + j];
        }
    }

    /// Takes every element of `m`. Throws CthrowBase ERR_RANGE (the shape as extra information)
    /// unless `m` is N x N; this matrix is then unchanged.
    template <class Check, class Storage> void copyFrom(const CmatrixBase<T, Check, Storage>& m)
    {
        if (m.m() != N || m.n() != N) {
            CORE_THROW(CthrowBase(CthrowBase::ERR_RANGE,
                "Cfsmatrix<" + std::to_string(N) + ">: Matrix " + std::to_string(m.m()) + " x "
                    + std::to_string(m.n())));
        }
        for (unsigned i = 0; i < N; ++i) {
            for (unsigned j = 0; j < N; ++j)
                m_e[i * N + j] = m(i, j);
        }
    }

private:
    struct Tuninitialised
    {
    };
    explicit Cfsmatrix(Tuninitialised) { }

    T m_e[N * N];
};

} // namespace core
