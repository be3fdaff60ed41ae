// Shows how to walk on the tap-to-start screen: a hand that presses, drags across and lifts, over
// and over (in real time, so it moves while the game waits), with the touch caption on a phone and,
// on a desktop, the arrow keys beside it and the caption naming both.
#pragma once

#include <vector>

#include "engine/core/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

class WalkHelp : public engine::Component {
public:
    engine::SceneObject* hand = nullptr;            // moved along the drag (its anchored position)
    engine::SceneObject* keys = nullptr;            // the arrow keys, desktop only
    engine::SceneObject* touchCaption = nullptr;    // "Drag to walk"
    engine::SceneObject* desktopCaption = nullptr;  // "Drag or use the arrow keys to walk"
    engine::Vector2 dragFrom{-90, -10}, dragTo{90, 20};  // the hand's way, canvas units
    engine::Vector2 touchOffset{0, 0};  // added to the way on a phone (no keys beside the hand)
    float period = 1.8f;  // seconds per press, drag and lift

    static void Reflect(engine::TypeBuilder<WalkHelp>& t);

    // Where the hand is and how pressed it looks (0 up, 1 down) at `seconds` into its loop: it
    // presses at the start, drags in the middle of the loop and lifts near the end.
    struct Pose {
        engine::Vector2 at;
        float press = 0;
        float alpha = 1;
    };
    Pose PoseAt(float seconds) const;
    // Whether the touch help shows rather than the desktop one.
    static bool TouchOnly();

protected:
    void OnEnable() override;
    void OnUpdate() override;

private:
    float startedAt_ = 0;
    engine::Vector2 offset_{};
    std::vector<float> baseAlpha_;  // the hand's parts' own alphas, in GetComponentsInChildren order
};
