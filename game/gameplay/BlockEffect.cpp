/*
 * Carries a copy from a start pose to an end pose along curveSpeed. OnEnable clears the previous
 * flight, Set stores the new poses and places the copy at the start, and OnUpdate advances time to
 * 1 and then stops. Set has to follow enabling, since OnEnable would drop the flight again.
 */
#include "game/gameplay/BlockEffect.h"

void BlockEffect::OnCreate() { meshRenderer = GetComponent<engine::MeshRenderer>(); }

void BlockEffect::OnEnable() {
    time = 0;
    isTimeup = false;
    hasFlight_ = false;
}

void BlockEffect::Set(const std::shared_ptr<engine::Material>& material, engine::Vector3 startPos, engine::Vector3 toPos,
                      engine::Quaternion startRot, engine::Quaternion toRot, engine::Vector3 startScl, engine::Vector3 toScl) {
    if (meshRenderer && material) meshRenderer->SetSharedMaterial(material);
    startPosition = startPos;
    toPosition = toPos;
    startRotation = startRot;
    toRotation = toRot;
    startScale = startScl;
    toScale = toScl;
    hasFlight_ = true;
    engine::Transform& t = GetTransform();
    t.SetPosition(startPosition);
    t.SetLocalRotation(startRotation);
    t.SetLocalScale(startScale);
}

namespace {

// The normalised linear interpolation without clamping, so a curve that overshoots 1 overshoots
// the target rotation too.
engine::Quaternion NlerpUnclamped(engine::Quaternion a, engine::Quaternion b, float t) {
    // A quaternion and its negative are the same rotation; flipping b on a negative dot product
    // makes the blend turn the shorter way.
    if (engine::Quaternion::Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    engine::Quaternion q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    return q.Normalized();
}

}  // namespace

void BlockEffect::Apply(float a) {
    engine::Transform& t = GetTransform();
    t.SetPosition(engine::Vector3::LerpUnclamped(startPosition, toPosition, a));
    t.SetLocalRotation(NlerpUnclamped(startRotation, toRotation, a));
    t.SetLocalScale(engine::Vector3::LerpUnclamped(startScale, toScale, a));
}

void BlockEffect::OnUpdate() {
    if (isTimeup || !hasFlight_) return;
    time += GetDeltaTime() * timeSpeed;
    if (time >= 1.0f) {
        // Clamped before Apply, so the last step evaluates the curve at exactly 1: from 0.95, a
        // step of 0.1 gives 1, not 1.05.
        time = 1.0f;
        isTimeup = true;
    }
    Apply(curveSpeed.Evaluate(time));
}
