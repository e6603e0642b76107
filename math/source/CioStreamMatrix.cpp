/*
 * Reads and writes Cmatrix through the stream wrapper S in text form (an optional "m  n" header,
 * then space-separated rows) or binary form (two unsigned counts, then the raw element bytes).
 * Both readers fill a temporary matrix and swap it into M only on success. Any failure or
 * exception goes through refuse, which empties M and sets the failbit. sizeFits checks the counts
 * taken from the stream before anything is allocated.
 */
#include "CioStreamMatrix.h"

#include <cstdint>
#include <istream>
#include <limits>
#include <ostream>

namespace math {

template <class T, class S>
CioStreamMatrix<T, S>::CioStreamMatrix(std::ostream& out)
    : S(out)
{
}

template <class T, class S>
CioStreamMatrix<T, S>::CioStreamMatrix(std::istream& in)
    : S(in)
{
}

template <class T, class S>
CioStreamMatrix<T, S>::CioStreamMatrix(S const& stream)
    : S(stream)
{
}

template <class T, class S> bool CioStreamMatrix<T, S>::inputFailed() const
{
    // A missing input stream counts as failed input.
    return !this->IS() || this->IS()->fail();
}

template <class T, class S> void CioStreamMatrix<T, S>::refuse(Cmatrix<T>& M)
{
    // Swapping with an empty matrix releases M's block rather than keeping its old contents.
    Cmatrix<T> empty;
    M.swap(empty);
    if (this->IS())
        this->IS()->setstate(std::ios_base::failbit);
}

// The counts come from the stream: their product is formed in 64 bits, and a matrix the rest of
// the stream cannot fill is refused before its block is allocated. A text element needs at
// least a digit and a separator (the last one no separator).
template <class T, class S>
bool CioStreamMatrix<T, S>::sizeFits(unsigned long long m, unsigned long long n, bool binary)
{
    constexpr unsigned long long maxCount = std::numeric_limits<unsigned>::max();
    // Each count must fit in unsigned, so the product of two counts fits in 64 bits.
    if (m > maxCount || n > maxCount)
        return false;
    const unsigned long long count = m * n;
    if (count == 0)
        return true;
    if (count > std::numeric_limits<std::size_t>::max() / sizeof(T))
        return false;
    const long long left = this->bytesLeft();
    // When the remaining size is unknown (negative), the matrix is capped at 1 GiB.
    if (left < 0)
        return count * sizeof(T) <= (1ull << 30);
    if (binary)
        return count * sizeof(T) <= static_cast<unsigned long long>(left);
    // Example: 5 bytes left ("1 2 3") allow at most (5 + 1) / 2 = 3 elements.
    return count <= (static_cast<unsigned long long>(left) + 1) / 2;
}

template <class T, class S> void CioStreamMatrix<T, S>::write_txt(Cmatrix<T> const& M)
{
    this->wFrmt();
    std::ostream* os = this->OS();
    if (!os)
        return;
    // read_txt always reads two counts first, so it can only read output written with the header.
    if (m_writeHeader)
        *os << M.m() << "  " << M.n() << '\n';
    if (M.m() == 0 || M.n() == 0)
        return;
    for (unsigned i = 0; i < M.m(); ++i) {
        for (unsigned j = 0; j < M.n(); ++j) {
            S::operator<<(M(i, j));
            S::operator<<(" ");
        }
        S::operator<<(char(10));
    }
}

template <class T, class S> void CioStreamMatrix<T, S>::read_txt(Cmatrix<T>& M)
{
    try {
        long m = -1;
        long n = -1;
        S::operator>>(m);
        S::operator>>(n);
        // Counts are read as signed long so that negative values can be detected and refused.
        if (inputFailed() || m < 0 || n < 0
            || !sizeFits((unsigned long long)m, (unsigned long long)n, false)) {
            refuse(M);
            return;
        }
        Cmatrix<T> R;
        R.setSize(unsigned(m), unsigned(n));
        for (unsigned i = 0; i < R.m(); ++i) {
            for (unsigned j = 0; j < R.n(); ++j) {
                S::operator>>(R(i, j));
                if (inputFailed()) {
                    refuse(M);
                    return;
                }
            }
        }
        M.swap(R);
    } catch (...) {
        refuse(M);
    }
}

template <class T, class S> void CioStreamMatrix<T, S>::write_bin(Cmatrix<T> const& M)
{
    S::write(static_cast<unsigned int>(M.m()));
    S::write(static_cast<unsigned int>(M.n()));
    if (this->OS() && M.byteSize() > 0)
        this->OS()->write(
            reinterpret_cast<const char*>(M.getBase()), static_cast<std::streamsize>(M.byteSize()));
}

template <class T, class S> void CioStreamMatrix<T, S>::read_bin(Cmatrix<T>& M)
{
    try {
        unsigned int m = 0;
        unsigned int n = 0;
        S::read(m);
        S::read(n);
        if (inputFailed() || !sizeFits(m, n, true)) {
            refuse(M);
            return;
        }
        Cmatrix<T> R;
        R.setSize(m, n);
        const auto bytes = static_cast<std::streamsize>(R.byteSize());
        if (bytes > 0) {
            this->IS()->read(reinterpret_cast<char*>(R.getBase()), bytes);
            // A short read means the stream ended early, and the partly filled matrix is
            // discarded.
            if (this->IS()->gcount() != bytes) {
                refuse(M);
                return;
            }
        }
        M.swap(R);
    } catch (...) {
        refuse(M);
    }
}

template class CioStreamMatrix<float, Cstream>;
template class CioStreamMatrix<double, Cstream>;

} // namespace math
