#pragma once

// The random fillers of `createRandom`: every value is a fresh draw of `std::rand()`, reduced to
// 0..32767 (glibc's rand() reaches 2147483647, while the value ranges of the test data are made
// for draws of 15 bits). The generator is never seeded here; callers that want repeatable data
// seed it themselves.

#include "CbaseMatr.h"
#include "Cvector.h"

#include <cstdlib>

namespace alg::_private {

/// One draw: 0 to 32767.
inline int draw()
{
    return std::rand() % 32768;
}

/// draw() % n.
inline int randomBelow(int n)
{
    return draw() % n;
}

/// draw() - 16383: -16383 to 16384.
inline void randomize(int& value)
{
    value = draw() - 16383;
}

/// (draw() - 16383) / 16383.0: -1.0 to 16384/16383.
inline void randomize(double& value)
{
    value = (draw() - 16383) / 16383.0;
}

/// Every component by the rule of its element type.
template <class T, int N> void randomize(core::CfixedVec<T, N>& value)
{
    for (int i = 0; i < N; ++i)
        randomize(value.v[i]);
}

/// A rows x cols matrix of random elements; the two sizes are drawn first, each rand() % limit + 1.
template <class T> CbaseMatr<T> randomMatrix(int limit)
{
    const unsigned rows = unsigned(randomBelow(limit) + 1);
    const unsigned cols = unsigned(randomBelow(limit) + 1);
    CbaseMatr<T> m(rows, cols);
    for (T& e : m)
        randomize(e);
    return m;
}

} // namespace alg::_private
