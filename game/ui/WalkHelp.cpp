/*
 * Shows how to walk by looping a hand through a press, a drag, a lift and a pause. OnEnable notes
 * the start time and picks the captions and offset for touch or desktop; OnUpdate passes the time
 * since then to PoseAt and applies the pose to the hand. Unscaled time keeps it moving while the
 * game is paused.
 */
#include "game/ui/WalkHelp.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Device.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

void WalkHelp::Reflect(engine::TypeBuilder<WalkHelp>& t) {
    t.Field("hand", &WalkHelp::hand)
        .Field("keys", &WalkHelp::keys)
        .Field("touchCaption", &WalkHelp::touchCaption)
        .Field("desktopCaption", &WalkHelp::desktopCaption)
        .Field("dragFrom", &WalkHelp::dragFrom)
        .Field("dragTo", &WalkHelp::dragTo)
        .Field("touchOffset", &WalkHelp::touchOffset)
        .Field("period", &WalkHelp::period);
}

bool WalkHelp::TouchOnly() { return engine::Device::IsMobile(); }

WalkHelp::Pose WalkHelp::PoseAt(float seconds) const {
    const float p = period > 0 ? period : 1.0f;
    // With period 2, 2.9 seconds leave 0.9, so u is 0.45; that is half of the drag phase, and the
    // hand is midway between dragFrom and dragTo.
    const float u = std::fmod(std::max(seconds, 0.0f), p) / p;  // 0..1 through the loop
    // 0-0.15 comes down at the start, 0.15-0.75 drags (eased), 0.75-0.9 lifts, 0.9-1 rests faded.
    Pose pose;
    // Goes from 0 to 1 with no slope at either end, so the phases join without a jerk.
    auto ease = [](float x) { return x * x * (3 - 2 * x); };
    if (u < 0.15f) {
        pose.at = dragFrom;
        pose.press = ease(u / 0.15f);
        pose.alpha = pose.press;
    } else if (u < 0.75f) {
        const float k = ease((u - 0.15f) / 0.6f);
        pose.at = dragFrom + (dragTo - dragFrom) * k;
        pose.press = 1;
    } else if (u < 0.9f) {
        pose.at = dragTo;
        pose.press = 1 - ease((u - 0.75f) / 0.15f);
        pose.alpha = pose.press;
    } else {
        // The hand jumps back to the start while it is invisible.
        pose.at = dragFrom;
        pose.alpha = 0;
    }
    return pose;
}

void WalkHelp::OnEnable() {
    startedAt_ = engine::Time::UnscaledTime();
    const bool touch = TouchOnly();
    if (keys) keys->SetActive(!touch);
    if (touchCaption) touchCaption->SetActive(touch);
    if (desktopCaption) desktopCaption->SetActive(!touch);
    offset_ = touch ? touchOffset : engine::Vector2{};
}

void WalkHelp::OnUpdate() {
    if (!hand) return;
    const Pose pose = PoseAt(engine::Time::UnscaledTime() - startedAt_);
    if (auto* rect = hand->GetComponent<engine::RectTransform>()) rect->anchoredPosition = pose.at + offset_;
    // Pressed, the hand comes a little nearer the screen (smaller) and its fingertip ring shows.
    const float s = 1.0f - 0.1f * pose.press;
    hand->GetTransform().SetLocalScale({s, s, 1});
    std::vector<engine::Graphic*> parts = hand->GetComponentsInChildren<engine::Graphic>(true);
    // The authored alphas are remembered because the loop below overwrites them; scaling the
    // current values each frame would fade the hand out for good.
    if (baseAlpha_.size() != parts.size()) {
        baseAlpha_.clear();
        for (engine::Graphic* g : parts) baseAlpha_.push_back(g->color.a);
    }
    for (size_t i = 0; i < parts.size(); ++i) {
        const bool ring = parts[i]->Owner().Name() == "Touch";
        // The ring fades faster than the hand: halfway through the lift, press and alpha are both
        // 0.5 and the ring is at 0.25.
        parts[i]->color.a = baseAlpha_[i] * (ring ? pose.press * pose.alpha : pose.alpha);
    }
}
