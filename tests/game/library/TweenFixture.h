// A world stepped by whole frames of an exact binary length, for the tween components.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/World.h"

namespace tween_test {

using engine::Quaternion;
using engine::SceneObject;
using engine::Vector3;

// 1/16 s: progress sums stay exact, so "after 0.5 s" means exactly 8 frames at speed 1.
constexpr float FRAME = 0.0625f;

inline float Gap(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
inline float Degrees(Quaternion a, Quaternion b) { return Quaternion::Angle(a, b); }

class TweenTest : public ::testing::Test {
protected:
    engine::World world;

    void Frames(int n, float seconds = FRAME) {
        for (int i = 0; i < n; ++i) world.Step(seconds);
    }
    SceneObject* Object(const char* name, Vector3 localPosition = {}, engine::Transform* parent = nullptr) {
        SceneObject* o = world.CreateObject(name, parent);
        o->GetTransform().SetLocalPosition(localPosition);
        return o;
    }
    // Added switched off, as the level assets carry them until a piece comes alive.
    template <typename T> T* AddOff(SceneObject* o) {
        engine::World::Batch batch(world);
        T* c = o->AddComponent<T>();
        c->SetEnabled(false);
        return c;
    }
};

}  // namespace tween_test

#define EXPECT_VEC_NEAR(a, b, tol)                                                                  \
    do {                                                                                            \
        Vector3 va_ = (a), vb_ = (b);                                                               \
        EXPECT_NEAR(va_.x, vb_.x, tol) << "x";                                                      \
        EXPECT_NEAR(va_.y, vb_.y, tol) << "y";                                                      \
        EXPECT_NEAR(va_.z, vb_.z, tol) << "z";                                                      \
    } while (0)
