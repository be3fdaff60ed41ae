// The states an Animator can be in: each a name and a clip, and the transitions between them.
//
// The document (".controller.json", "Prefab/Character/Animation/Builder"):
//
//   {"format": "wirebuild-animator", "version": 1,
//    "defaultState": "idle", "defaultTransition": 0.15,
//    "states": [{"name": "idle", "clip": "Prefab/Character/Animation/idle"},
//               {"name": "run01", "clip": "Prefab/Character/Animation/run01", "speed": 1.2}],
//    "transitions": [{"from": "*", "to": "lose", "duration": 0.08},
//                    {"from": "hop", "to": "idle", "duration": 0.2, "exitTime": 1.0}]}
//
// A transition without "exitTime" only says how long the cross-fade lasts when the game asks for
// `to` while `from` plays ("*" for any state); otherwise a fade lasts "defaultTransition" seconds.
// A transition with "exitTime" is taken by itself once `from` reaches that normalised time (1.0:
// the end of its first play). "defaultState" (the first state when not given) is where an
// Animator starts. A clip may serve several states; a state's "speed" scales its clip's time.
//
// Reading is all or nothing, as with clips: an unknown key, a missing clip, a state named twice, a
// transition naming no state fails with one problem and a place.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/scene/Asset.h"
#include "engine/scene/Reflection.h"

namespace engine {

struct AnimatorState {
    std::string name;
    std::shared_ptr<AnimationClip> clip;
    float speed = 1.0f;
};

struct AnimatorTransition {
    std::string from;  // a state name, or "*" for any state
    std::string to;
    float duration = 0.1f;   // seconds of cross-fade
    float exitTime = -1.0f;  // normalised time of `from` at which it is taken; below zero: only on request
    bool HasExitTime() const { return exitTime >= 0; }
};

class AnimatorController : public Asset {
public:
    std::string defaultState;
    float defaultTransition = 0.1f;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;

    // Index into `states`, or -1.
    int FindState(std::string_view name) const;
    // Cross-fade seconds when `to` is asked for while `from` plays: the transition naming both,
    // else one from any state, else defaultTransition.
    float FadeSeconds(std::string_view from, std::string_view to) const;
    // The automatic transition leaving `from`, or none.
    const AnimatorTransition* ExitTransition(std::string_view from) const;
    // The index of the state an Animator starts in (-1 when there are no states).
    int DefaultStateIndex() const;

    using ClipLoader = std::function<std::shared_ptr<AnimationClip>(const std::string& path)>;
    // Reads a controller document; clips come from `loadClip`. None when it fails; then `problem`
    // says what and `place` where.
    static std::shared_ptr<AnimatorController> FromJson(const Json& doc, const std::string& path,
                                                        const ClipLoader& loadClip, std::string& problem,
                                                        std::string& place);
};

}  // namespace engine
