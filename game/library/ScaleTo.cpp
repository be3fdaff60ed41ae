/*
 * Captures the end scales once, rewinds to `start` on every enable, and blends between them each
 * update until the run ends or loops.
 */
#include "game/library/ScaleTo.h"

#include <utility>

#include "engine/core/Mathf.h"

namespace Quillon::Library {

void ScaleTo::Init() {
    hasInit = true;
    if (!target) target = &Owner();
    if (engine::SceneObject* t = Target()) start = t->GetTransform().LocalScale();
    to = toScale;
}

void ScaleTo::OnStart() {
    if (!hasInit) Init();
}

void ScaleTo::OnEnable() {
    if (!hasInit) Init();
    time = 0;
    isTimeup = false;
    if (engine::SceneObject* t = Target()) t->GetTransform().SetLocalScale(start);
}

void ScaleTo::OnUpdate() {
    if (isTimeup) return;
    engine::SceneObject* t = Target();
    if (!t) return;
    float step = GetDeltaTime() * timeSpeed;
    if (AdvanceTime(time, step)) isTimeup = true;
    // The clamp holds a curve that overshoots, so the scale stays between its two ends.
    t->GetTransform().SetLocalScale(engine::Vector3::Lerp(start, to, engine::Mathf::Clamp01(curveSpeed.Evaluate(time))));
    if (!isTimeup) return;
    if (loop) {
        std::swap(start, to);
        isTimeup = false;
        // With a step of 0.02 the way back restarts at 0.02, and the next equal frame shows 0.04.
        time = step;
    } else if (timeupDisableScript) {
        SetEnabled(false);
    }
}

}  // namespace Quillon::Library
