// The builder's four animation states, played by name on its model's animator:
//
//   AniState  IDLE "idle"   LOSE "lose"   RUN01 "run01"   RUN02 "run02"
//
// The player controller asks for a state every physics step while the finger is down (RUN01) and
// every 0.3 s while it is up (IDLE); asking for the state that already plays goes on with it, so the
// figure never restarts a step. "Has played" means the state's first play is over and no
// cross-fade runs: the builder counts as idle only after a whole idle sway.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Anim.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

class AnimationController : public engine::Component {
public:
    enum class AniState { IDLE = 0, LOSE = 1, RUN01 = 2, RUN02 = 3 };

    // The model's animator, set in the player asset (or the first one among the children).
    engine::Animator* animator = nullptr;
    // State names indexed by AniState.
    std::vector<std::string> aniName{"idle", "lose", "run01", "run02"};

    static void Reflect(engine::TypeBuilder<AnimationController>& t) {
        t.Field("animator", &AnimationController::animator).Field("aniName", &AnimationController::aniName);
    }

    // Plays the state unless it has already played through (going on with it if it is the current
    // one, starting it otherwise).
    void PlayAnimation(AniState aniState);
    // The current state is aniState's and it has played through.
    bool HasPlaying(AniState aniState) const;
    // The current state's normalised time is past 1 and no transition runs.
    bool HasPlaying() const;
    void EnableAnimator(bool enable);
    // The clip of that name among the animator's clips; none without an animator.
    std::shared_ptr<engine::AnimationClip> GetAnimationClip(const std::string& name) const;

    // The state name of aniState ("" for a value the name list does not cover).
    const std::string& StateName(AniState aniState) const;
    // What the player asset lacks for the builder to animate ("" when nothing): no animator, no
    // controller, or the states the controller does not have. For the level's asset check.
    std::string DescribeMissing() const;

protected:
    void OnCreate() override;
};
