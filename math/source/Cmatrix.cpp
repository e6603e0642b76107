/*
 * Implements the dense matrix operations on top of Base: filled construction, checked row and
 * column access, clipped submatrix copy, identity, products, sums and transpose. Shape and index
 * errors throw CthrowMath ERR_MATH_INVALID_ARGUMENT with a text naming the shapes or the index.
 * Element-wise operations walk both operands in the same storage order, and the in-place product
 * goes through a temporary.
 */
#include "Cmatrix.h"

#include "CthrowMath.h"

#include <algorithm>
#include <string>

namespace math {

namespace {

template <class T> std::string shapeText(Cmatrix<T> const& A)
{
    return std::to_string(A.m()) + "x" + std::to_string(A.n());
}

// Throws CthrowMath ERR_MATH_INVALID_ARGUMENT for operands whose shapes do not fit, with the
// operation as its name and both shapes ("2x3 * 2x3") as extra information.
template <class T>
void requireShapes(
    bool fit, const char* operation, Cmatrix<T> const& A, const char* op, Cmatrix<T> const& B)
{
    if (!fit)
        CORE_THROW(CthrowMath(operation, CthrowMath::ERR_MATH_INVALID_ARGUMENT,
            shapeText(A) + " " + op + " " + shapeText(B)));
}

// Throws CthrowMath ERR_MATH_INVALID_ARGUMENT for a row or column index outside the matrix
// ("Zeile 5 von 3").
void requireIndex(unsigned index, unsigned count, const char* operation, const char* what)
{
    // Example: index 5 with 3 rows throws with the text "Zeile 5 von 3".
    if (index >= count)
        CORE_THROW(CthrowMath(operation, CthrowMath::ERR_MATH_INVALID_ARGUMENT,
            std::string(what) + " " + std::to_string(index) + " von " + std::to_string(count)));
}

template <class T> bool sameShape(Cmatrix<T> const& A, Cmatrix<T> const& B)
{
    return A.m() == B.m() && A.n() == B.n();
}

} // namespace

template <class T>
Cmatrix<T>::Cmatrix(unsigned m, unsigned n, T const& init)
    : Base(m, n)
{
    std::fill(this->begin(), this->end(), init);
}

template <class T> void Cmatrix<T>::getRow(unsigned i, std::vector<T>& v) const
{
    requireIndex(i, this->m(), "Cmatrix::getRow", "Zeile");
    // v is resized to the row length, so any earlier contents of v are replaced.
    v.resize(this->n());
    std::copy(this->row_begin(i), this->row_end(i), v.begin());
}

template <class T> void Cmatrix<T>::getCol(unsigned j, std::vector<T>& v) const
{
    requireIndex(j, this->n(), "Cmatrix::getCol", "Spalte");
    v.resize(this->m());
    std::copy(this->col_begin(j), this->col_end(j), v.begin());
}

template <class T> void Cmatrix<T>::setRow(unsigned i, std::vector<T> const& v)
{
    requireIndex(i, this->m(), "Cmatrix::setRow", "Zeile");
    // Only min(n, v.size()) elements are copied: a shorter v leaves the rest of the row untouched,
    // and a longer v has its extra elements ignored.
    const std::size_t count = std::min<std::size_t>(this->n(), v.size());
    std::copy(v.begin(), v.begin() + count, this->row_begin(i));
}

template <class T> void Cmatrix<T>::setCol(unsigned j, std::vector<T> const& v)
{
    requireIndex(j, this->n(), "Cmatrix::setCol", "Spalte");
    const std::size_t count = std::min<std::size_t>(this->m(), v.size());
    std::copy(v.begin(), v.begin() + count, this->col_begin(j));
}

template <class T> void Cmatrix<T>::setMatrix(unsigned i0, unsigned j0, Cmatrix const& S)
{
    // An origin outside the matrix is ignored without an error.
    if (i0 >= this->m() || j0 >= this->n())
        return;
    if (&S == this) {
        // Shifted onto itself, a row-by-row copy would read elements it has already written.
        const Cmatrix copy(S);
        setMatrix(i0, j0, copy);
        return;
    }
    // The copy is clipped to what fits: S of 2x2 placed at (2,1) in a 3x3 matrix copies 1 row of 2
    // elements.
    const unsigned rows = std::min(S.m(), this->m() - i0);
    const unsigned cols = std::min(S.n(), this->n() - j0);
    for (unsigned r = 0; r < rows; ++r)
        std::copy(S.getRow(r), S.getRow(r) + cols, this->getRow(i0 + r) + j0);
}

template <class T> void Cmatrix<T>::setIdentity()
{
    std::fill(this->begin(), this->end(), T(0));
    // A non-square matrix gets ones only on its first min(m, n) diagonal places.
    const unsigned diag = std::min(this->m(), this->n());
    for (unsigned k = 0; k < diag; ++k)
        (*this)(k, k) = T(1);
}

template <class T> Cmatrix<T> Cmatrix<T>::operator*(Cmatrix const& B) const
{
    // The inner sizes must match: 2x3 * 3x4 gives 2x4, while 2x3 * 2x3 throws.
    requireShapes(B.m() == this->n(), "Cmatrix::operator*", *this, "*", B);
    const unsigned rows = this->m();
    const unsigned cols = B.n();
    const unsigned inner = this->n();
    const T* b = B.getBase();
    Cmatrix C(rows, cols);
    for (unsigned i = 0; i < rows; ++i) {
        const T* a = this->getRow(i);
        T* c = C.getRow(i);
        for (unsigned j = 0; j < cols; ++j) {
            T sum = T(0);
            for (unsigned k = 0; k < inner; ++k)
                sum += a[k] * b[std::size_t(k) * cols + j];
            c[j] = sum;
        }
    }
    return C;
}

template <class T> Cmatrix<T>& Cmatrix<T>::operator*=(Cmatrix const& B)
{
    // The product is built in full before the swap, because every element of the result depends on
    // a whole row of this matrix.
    Cmatrix C = *this * B;
    this->swap(C);
    return *this;
}

template <class T> Cmatrix<T>& Cmatrix<T>::operator*=(T s)
{
    for (T& e : *this)
        e *= s;
    return *this;
}

template <class T> Cmatrix<T> Cmatrix<T>::operator+(Cmatrix const& B) const
{
    requireShapes(sameShape(*this, B), "Cmatrix::operator+", *this, "+", B);
    Cmatrix C(*this);
    C += B;
    return C;
}

template <class T> Cmatrix<T> Cmatrix<T>::operator-(Cmatrix const& B) const
{
    requireShapes(sameShape(*this, B), "Cmatrix::operator-", *this, "-", B);
    Cmatrix C(*this);
    C -= B;
    return C;
}

template <class T> Cmatrix<T>& Cmatrix<T>::operator+=(Cmatrix const& B)
{
    requireShapes(sameShape(*this, B), "Cmatrix::operator+=", *this, "+", B);
    const T* b = B.getBase();
    // Assumes that this matrix and B store their elements in the same order, which holds once
    // their shapes match.
    for (T& e : *this)
        e += *b++;
    return *this;
}

template <class T> Cmatrix<T>& Cmatrix<T>::operator-=(Cmatrix const& B)
{
    requireShapes(sameShape(*this, B), "Cmatrix::operator-=", *this, "-", B);
    const T* b = B.getBase();
    for (T& e : *this)
        e -= *b++;
    return *this;
}

template <class T> Cmatrix<T>& Cmatrix<T>::operator+=(T s)
{
    for (T& e : *this)
        e += s;
    return *this;
}

template <class T> Cmatrix<T>& Cmatrix<T>::operator-=(T s)
{
    for (T& e : *this)
        e -= s;
    return *this;
}

template <class T> Cmatrix<T> Cmatrix<T>::operator-() const
{
    Cmatrix C(*this);
    for (T& e : C)
        e = -e;
    return C;
}

template <class T> Cmatrix<T> Cmatrix<T>::transp() const
{
    // The result has swapped dimensions: a 2x3 matrix gives a 3x2 one with R(j, i) = A(i, j).
    Cmatrix R(this->n(), this->m());
    for (unsigned i = 0; i < this->m(); ++i)
        for (unsigned j = 0; j < this->n(); ++j)
            R(j, i) = (*this)(i, j);
    return R;
}

template class Cmatrix<float>;
template class Cmatrix<double>;

} // namespace math
