#pragma once

// Helpers the transform tests share: points compared component by component.

#include "Cpoint3.h"

#include <cstddef>
#include <vector>

#include <gtest/gtest.h>

namespace testPoint3 {

/// Each coordinate within `tol` of the expected one.
inline void expectPoint(
    const math::Cpoint3<double>& expected, const math::Cpoint3<double>& actual, double tol)
{
    EXPECT_NEAR(expected.x, actual.x, tol);
    EXPECT_NEAR(expected.y, actual.y, tol);
    EXPECT_NEAR(expected.z, actual.z, tol);
}

/// The same number of points, each as `expectPoint`.
inline void expectPoints(const std::vector<math::Cpoint3<double>>& expected,
    const std::vector<math::Cpoint3<double>>& actual, double tol)
{
    ASSERT_EQ(expected.size(), actual.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        expectPoint(expected[i], actual[i], tol);
    }
}

} // namespace testPoint3
