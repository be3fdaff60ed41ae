/*
 * Turns the time since the object was enabled into a sine swing that drives both scale and alpha.
 * Each update takes the scale from ScaleAt, then works the alpha back from that scale, so the two
 * stay in step.
 */
#include "game/ui/TapHintPulse.h"

#include <cmath>

#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Graphic.h"

void TapHintPulse::Reflect(engine::TypeBuilder<TapHintPulse>& t) {
    t.Field("period", &TapHintPulse::period)
        .Field("scaleAmount", &TapHintPulse::scaleAmount)
        .Field("minAlpha", &TapHintPulse::minAlpha);
}

float TapHintPulse::ScaleAt(float seconds) const {
    // Written as a negated test so that a NaN period also gives the resting scale.
    if (!(period > 0.0f)) return 1.0f;
    constexpr float TWO_PI = 6.28318530718f;
    return 1.0f + scaleAmount * std::sin(seconds / period * TWO_PI);
}

void TapHintPulse::OnEnable() { startedAt_ = engine::Time::UnscaledTime(); }

void TapHintPulse::OnUpdate() {
    const float s = ScaleAt(engine::Time::UnscaledTime() - startedAt_);
    GetTransform().SetLocalScale({s, s, 1.0f});
    if (auto* g = GetComponent<engine::Graphic>()) {
        // 0 at the small end of the swing, 1 at the large end.
        const float k = scaleAmount > 0.0f ? (s - (1.0f - scaleAmount)) / (2.0f * scaleAmount) : 1.0f;
        // With the defaults, scale 1 gives k = 0.5 and alpha 0.825.
        g->color.a = minAlpha + (1.0f - minAlpha) * k;
    }
}
