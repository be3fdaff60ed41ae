/*
 * Turns AniState requests into state names for the animator, which holds the real playback state;
 * this class keeps just the animator pointer and the name list. PlayAnimation first asks
 * HasPlaying, so a state that has played through is left alone. Without an animator, or for a
 * state without a name, playing does nothing and HasPlaying answers false.
 */
#include "game/gameplay/AnimationController.h"

#include "game/core/EnumName.h"

namespace {
// StateName returns a reference, so its empty answer needs storage that outlives the call.
const std::string NO_NAME;
}

void AnimationController::OnCreate() {
    if (!animator) animator = GetComponentInChildren<engine::Animator>(true);
}

const std::string& AnimationController::StateName(AniState aniState) const {
    const auto i = static_cast<size_t>(aniState);
    return i < aniName.size() ? aniName[i] : NO_NAME;
}

void AnimationController::PlayAnimation(AniState aniState) {
    if (!animator || HasPlaying(aniState)) return;
    const std::string& name = StateName(aniState);
    if (!name.empty()) animator->Play(name);
}

bool AnimationController::HasPlaying(AniState aniState) const {
    if (!animator) return false;
    const std::string& name = StateName(aniState);
    return !name.empty() && animator->IsCurrentState(name) && HasPlaying();
}

bool AnimationController::HasPlaying() const {
    return animator && animator->NormalizedTime() > 1.0f && !animator->IsInTransition();
}

void AnimationController::EnableAnimator(bool enable) {
    if (animator) animator->SetEnabled(enable);
}

std::shared_ptr<engine::AnimationClip> AnimationController::GetAnimationClip(const std::string& name) const {
    return animator ? animator->FindClip(name) : nullptr;
}

std::string AnimationController::DescribeMissing() const {
    if (!animator) return "an animator";
    if (!animator->controller) return "an animator controller";
    std::string missing;
    for (AniState s : {AniState::IDLE, AniState::LOSE, AniState::RUN01, AniState::RUN02}) {
        const std::string& name = StateName(s);
        // A controller with just "idle" and "run01" gives: the animation states "lose", "run02". A
        // state with no name in aniName is listed by its enum name instead.
        if (!name.empty() && animator->controller->FindState(name) >= 0) continue;
        missing += (missing.empty() ? "" : ", ") + (name.empty() ? Quillon::Library::EnumName(s) : "\"" + name + "\"");
    }
    return missing.empty() ? "" : "the animation states " + missing;
}
