#pragma once
// Comparisons of vectors in tests.

#include <gtest/gtest.h>

#include "engine/core/Math.h"

namespace testing_support {

inline void ExpectVec(const engine::Vec3& a, const engine::Vec3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace testing_support
