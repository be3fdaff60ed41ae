// Plays the states of an AnimatorController on the parts of its object's tree.
//
//   animator->Play("run01");        // starts run01, cross-fading from the present pose
//   animator->Play("run01");        // again: it is already the current state, so it goes on
//   animator->CurrentStateName();   // "run01"
//   animator->NormalizedTime();     // 0.5 half way through its first play, 2.25 in its third loop
//   animator->IsInTransition();     // true while the cross-fade lasts
//
// One layer. The current state is the one asked for last; during a cross-fade the pose blends from
// the pose shown when the fade began (held still) to the current state's, so a fade interrupted by
// another one never jumps. Normalised time is the played time over the clip's length and keeps
// growing past 1 (looping states count their loops; a state played once holds its last pose).
//
// The parts are found by the clips' child paths when the controller is first used; their placement
// at that moment is their rest pose, which a state shows for every part or channel its clip does
// not animate (so switching from a state that swings the arms to one that doesn't puts them back).
// A path the tree lacks logs one warning and is skipped; a part destroyed later is left alone.
//
// Time: the frame's game time (a time scale of 0 freezes it) times `speed` times the state's
// speed. Disabling the component freezes the pose; Play still changes the state.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace engine {

class Animator : public Component {
public:
    std::shared_ptr<AnimatorController> controller;
    float speed = 1.0f;

    static void Reflect(TypeBuilder<Animator>& t) {
        t.Field("controller", &Animator::controller).Field("speed", &Animator::speed);
    }

    // Plays the named state: goes on with it when it is already the current state, otherwise
    // starts it from the beginning with the controller's cross-fade for the pair. False (and one
    // warning per unknown name) when the controller has no such state or there is no controller.
    bool Play(std::string_view state);
    // The same with a fade of `seconds` (0: a cut).
    bool CrossFade(std::string_view state, float seconds);
    // Starts the state at `normalizedTime` (0 its beginning, 1 the end of its first play) even
    // when it is already current, without a fade; the pose is shown at once.
    bool PlayAt(std::string_view state, float normalizedTime);

    // "" before anything plays.
    const std::string& CurrentStateName() const;
    bool IsCurrentState(std::string_view state) const { return CurrentStateName() == state && state_ >= 0; }
    float NormalizedTime() const;
    bool IsInTransition() const { return fadeLength_ > 0 && fadeTime_ < fadeLength_; }
    const AnimationClip* CurrentClip() const;
    // The controller's clip with that name, or none.
    std::shared_ptr<AnimationClip> FindClip(std::string_view clipName) const;

    // Advances by `seconds` of game time and shows the pose (the frame update does this).
    void Evaluate(float seconds);

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    struct Pose {
        Vector3 position;
        Quaternion rotation;
        Vector3 scale{1, 1, 1};
    };
    struct Part {
        InstanceId object = 0;
        Transform* transform = nullptr;  // not owned; checked against the world before each use
        Pose rest;
    };

    bool Bind();
    // The state's index; -1, with one warning per name, when there is none.
    int FindOrWarn(std::string_view state);
    bool Start(int state, float normalizedTime, float fadeSeconds);
    void Sample(int state, float clipSeconds, std::vector<Pose>& out) const;
    void Show();
    Transform* Live(Part& part);
    void WarnOnce(const std::string& key, const std::string& message);

    std::shared_ptr<AnimatorController> bound_;  // the controller the parts were found for
    std::vector<Part> parts_;
    std::vector<std::vector<int>> trackParts_;  // per state, per track: index into parts_, or -1
    std::vector<Pose> from_, target_, shown_;
    bool hasShown_ = false;
    int state_ = -1;
    float stateSeconds_ = 0;  // clip seconds played in the current state
    float fadeTime_ = 0, fadeLength_ = 0;
    std::vector<std::string> warned_;
};

}  // namespace engine
