#pragma once

// 4 x 4 transforms in tests: literal matrices by rows and element-wise comparison.

#include "Cfsmatrix.h"

#include <initializer_list>

#include <gtest/gtest.h>

namespace testMatrix4 {

using Tmatrix = core::Cfsmatrix<double, 4>;

// The matrix with these 16 values by rows.
inline Tmatrix rows(std::initializer_list<double> values)
{
    Tmatrix m;
    unsigned k = 0;
    for (double v : values)
        m.data()[k++] = v;
    return m;
}

inline void expectNear(const Tmatrix& m, const Tmatrix& expected, double tolerance)
{
    for (unsigned i = 0; i < 4; ++i)
        for (unsigned j = 0; j < 4; ++j)
            EXPECT_NEAR(m(i, j), expected(i, j), tolerance) << "(" << i << ", " << j << ")";
}

} // namespace testMatrix4
