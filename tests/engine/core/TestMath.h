// Comparisons for the maths tests.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector.h"

namespace testmath {

// Tolerant comparisons that return an AssertionResult, so a failing EXPECT_TRUE prints the values
// or the difference. Tolerances are inclusive, and a NaN difference fails because its comparison
// with the tolerance is false. Near checks each component on its own and not the distance between
// the points.
inline ::testing::AssertionResult Near(engine::Vector3 a, engine::Vector3 b, float tol = 1e-4f) {
    if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not (" << b.x << ", "
                                         << b.y << ", " << b.z << ") within " << tol;
}

// Same rotation (q and -q are the same rotation).
inline ::testing::AssertionResult SameRotation(engine::Quaternion a, engine::Quaternion b, float degrees = 0.01f) {
    float angle = engine::Quaternion::Angle(a, b);
    if (angle <= degrees) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ by " << angle << " degrees";
}

// Same angle modulo 360.
inline ::testing::AssertionResult SameAngle(float a, float b, float tol = 1e-3f) {
    float d = std::fmod(std::fabs(a - b), 360.0f);
    // Takes the shorter way round the circle: 350 and 10 are 340 apart, and min(340, 20) gives 20.
    d = std::min(d, 360.0f - d);
    if (d <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " and " << b << " differ by " << d << " degrees";
}

}  // namespace testmath
