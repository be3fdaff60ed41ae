/*
 * Plays one controller state at a time by turning its clip into poses and writing them to the
 * transforms of the object's tree. Bind resolves track paths to parts and must succeed before
 * bound_, trackParts_ or the pose lists are used. Start then picks the state, and Evaluate
 * advances the time, takes a due transition, samples into target_, blends into shown_ and lets
 * Show write it out. The pose lists run parallel to parts_, and shown_ also serves as the starting
 * pose of the next fade.
 */
#include "engine/anim/Animator.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"

namespace engine {

namespace {
// Gives CurrentStateName something lasting to return a reference to when no state is current.
const std::string NO_STATE;
}

// ---------------------------------------------------------------- playing

bool Animator::Play(std::string_view state) {
    // Must come before state_ is compared or used: the lookup calls Bind, which resets state_ when
    // the controller was swapped.
    int i = FindOrWarn(state);
    if (i < 0) return false;
    if (i == state_) return true;
    float fade = state_ >= 0 ? bound_->FadeSeconds(bound_->states[state_].name, state) : 0.0f;
    return Start(i, 0, fade);
}

bool Animator::CrossFade(std::string_view state, float seconds) {
    int i = FindOrWarn(state);
    if (i < 0) return false;
    if (i == state_) return true;
    return Start(i, 0, std::max(0.0f, seconds));
}

bool Animator::PlayAt(std::string_view state, float normalizedTime) {
    int i = FindOrWarn(state);
    if (i < 0) return false;
    Start(i, std::max(0.0f, normalizedTime), 0);
    // Zero seconds show the pose without advancing it. A due exit transition is still taken, so
    // starting at or past its exitTime moves straight on to the next state.
    Evaluate(0);
    return true;
}

int Animator::FindOrWarn(std::string_view state) {
    if (!Bind()) return -1;
    int i = bound_->FindState(state);
    if (i < 0)
        WarnOnce("state:" + std::string(state), fmt::format("[Animator] {0} has no state named \"{1}\"", Owner().Name(), state));
    return i;
}

// Needs a successful Bind and a valid state index. Writes no transform; the next Evaluate does.
bool Animator::Start(int state, float normalizedTime, float fadeSeconds) {
    const AnimationClip* clip = bound_->states[state].clip.get();
    state_ = state;
    // Half way (0.5) through a clip of 0.5 seconds starts at 0.25 seconds.
    stateSeconds_ = normalizedTime * (clip ? clip->Length() : 0.0f);
    // A fade starts from what is on screen; with nothing shown yet there is nothing to fade from.
    if (fadeSeconds > 0 && hasShown_) {
        // During a running fade shown_ is already the blended pose, so copying it lets an
        // interrupted fade go on without a jump.
        from_ = shown_;
        fadeTime_ = 0;
        fadeLength_ = fadeSeconds;
    } else {
        fadeTime_ = fadeLength_ = 0;
    }
    return true;
}

const std::string& Animator::CurrentStateName() const {
    if (!bound_ || state_ < 0) return NO_STATE;
    return bound_->states[state_].name;
}

float Animator::NormalizedTime() const {
    const AnimationClip* clip = CurrentClip();
    if (!clip || clip->Length() <= 0) return 0;
    return stateSeconds_ / clip->Length();
}

const AnimationClip* Animator::CurrentClip() const {
    if (!bound_ || state_ < 0) return nullptr;
    return bound_->states[state_].clip.get();
}

std::shared_ptr<AnimationClip> Animator::FindClip(std::string_view clipName) const {
    // Searches the assigned controller rather than bound_, so it works before the first Bind. If
    // several clips share the name, the first in state order wins.
    if (!controller) return nullptr;
    for (const AnimatorState& s : controller->states)
        if (s.clip && s.clip->Name() == clipName) return s.clip;
    return nullptr;
}

// ---------------------------------------------------------------- the frame

void Animator::OnStart() {
    // A state started earlier through Play is kept; the default is for an animator with none.
    if (state_ < 0 && Bind() && bound_->DefaultStateIndex() >= 0) Start(bound_->DefaultStateIndex(), 0, 0);
}

void Animator::OnUpdate() { Evaluate(Time::DeltaTime()); }

void Animator::Evaluate(float seconds) {
    // Binding here on every update is what notices a swapped controller. The swap clears state_,
    // so nothing is posed until a state is started.
    if (!Bind() || state_ < 0) return;
    // A negative product counts as 0. The state's own speed scales clip time but not the fade: 0.1
    // seconds at speed 2 and state speed 0.5 advance the fade by 0.2 and the clip by 0.1.
    const float dt = std::max(0.0f, seconds * speed);
    stateSeconds_ += dt * bound_->states[state_].speed;
    if (IsInTransition()) fadeTime_ += dt;

    // An automatic transition is taken once the state has played far enough, and not while a fade
    // into it still runs.
    if (!IsInTransition())
        if (const AnimatorTransition* t = bound_->ExitTransition(bound_->states[state_].name))
            if (NormalizedTime() >= t->exitTime) Start(bound_->FindState(t->to), 0, t->duration);

    // Fetched after the transition step, which may have changed the state and reset its time.
    const AnimationClip* clip = CurrentClip();
    Sample(state_, clip ? clip->ClipTime(stateSeconds_) : 0.0f, target_);
    if (IsInTransition()) {
        // fadeLength_ is above zero whenever IsInTransition holds, so the division is defined.
        // 0.05 seconds into a fade of 0.2 gives a weight of 0.25.
        const float w = Mathf::Clamp01(fadeTime_ / fadeLength_);
        for (size_t p = 0; p < parts_.size(); ++p) {
            shown_[p].position = Vector3::Lerp(from_[p].position, target_[p].position, w);
            shown_[p].rotation = Quaternion::Slerp(from_[p].rotation, target_[p].rotation, w);
            shown_[p].scale = Vector3::Lerp(from_[p].scale, target_[p].scale, w);
        }
    } else {
        shown_ = target_;
    }
    Show();
}

void Animator::Sample(int state, float clipSeconds, std::vector<Pose>& out) const {
    // Every part starts at rest, and that pose is the fallback passed to the sampling calls below,
    // so channels without keys stay there.
    for (size_t p = 0; p < parts_.size(); ++p) out[p] = parts_[p].rest;
    const AnimationClip* clip = bound_->states[state].clip.get();
    if (!clip) return;
    const std::vector<int>& map = trackParts_[state];
    const auto& tracks = clip->Tracks();
    // The map was sized at Bind; tracks added to the clip since then have no entry and are
    // skipped.
    for (size_t k = 0; k < tracks.size() && k < map.size(); ++k) {
        if (map[k] < 0) continue;
        const AnimationTrack& t = tracks[k];
        Pose& pose = out[map[k]];
        pose.position = SampleVectorKeys(t.position, clipSeconds, t.interpolation, pose.position);
        pose.rotation = SampleRotationKeys(t.rotation, clipSeconds, t.interpolation, pose.rotation);
        pose.scale = SampleVectorKeys(t.scale, clipSeconds, t.interpolation, pose.scale);
    }
}

void Animator::Show() {
    for (size_t p = 0; p < parts_.size(); ++p) {
        Transform* t = Live(parts_[p]);
        if (!t) continue;
        const Pose& pose = shown_[p];
        // Compares with the transform's present values, so unchanged parts aren't written, while a
        // placement changed elsewhere is overwritten by the pose.
        if (t->LocalPosition() != pose.position || t->LocalRotation() != pose.rotation)
            t->SetLocalPositionAndRotation(pose.position, pose.rotation);
        if (t->LocalScale() != pose.scale) t->SetLocalScale(pose.scale);
    }
    hasShown_ = true;
}

// ---------------------------------------------------------------- parts

bool Animator::Bind() {
    if (!controller) {
        WarnOnce("", fmt::format("[Animator] {0} has no controller", Owner().Name()));
        return false;
    }
    // Compares the pointer, so changes made inside the same controller don't trigger a new search.
    // Clearing the controller and assigning the same one again also keeps the parts and the
    // current state.
    if (bound_ == controller) return true;

    // A new controller: find its parts and start over.
    bound_ = controller;
    parts_.clear();
    trackParts_.assign(bound_->states.size(), {});
    state_ = -1;
    stateSeconds_ = fadeTime_ = fadeLength_ = 0;
    hasShown_ = false;
    for (size_t s = 0; s < bound_->states.size(); ++s) {
        const AnimationClip* clip = bound_->states[s].clip.get();
        if (!clip) continue;
        for (const AnimationTrack& track : clip->Tracks()) {
            Transform* t = track.path.empty() ? &GetTransform() : GetTransform().Find(track.path);
            if (!t) {
                WarnOnce("path:" + track.path,
                         fmt::format("[Animator] {0} has no part \"{1}\" for the clip \"{2}\"", Owner().Name(),
                                     track.path, clip->Name()));
                // Keeps this list in step with the clip's tracks; Sample skips the -1.
                trackParts_[s].push_back(-1);
                continue;
            }
            // A part used by several clips gets one entry, so its rest pose is recorded once and
            // switching states poses the same element.
            auto found = std::find_if(parts_.begin(), parts_.end(), [t](const Part& p) { return p.transform == t; });
            if (found == parts_.end()) {
                Part p;
                p.object = t->Owner().GetInstanceId();
                p.transform = t;
                p.rest = {t->LocalPosition(), t->LocalRotation(), t->LocalScale()};
                parts_.push_back(p);
                // push_back may have moved the storage, so the iterator is taken afresh.
                found = parts_.end() - 1;
            }
            trackParts_[s].push_back(static_cast<int>(found - parts_.begin()));
        }
    }
    from_.assign(parts_.size(), {});
    target_.assign(parts_.size(), {});
    shown_.assign(parts_.size(), {});
    return true;
}

// The stored pointer may outlive its object, so the object is looked up by id and the pointer is
// merely compared until that succeeds. Clearing it drops the part for good, until a different
// controller is bound.
Transform* Animator::Live(Part& part) {
    if (!part.transform) return nullptr;
    SceneObject* o = Owner().GetWorld().FindObject(part.object);
    if (!o || o->IsDestroyed() || &o->GetTransform() != part.transform) {
        part.transform = nullptr;
        return nullptr;
    }
    return part.transform;
}

void Animator::WarnOnce(const std::string& key, const std::string& message) {
    if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
    warned_.push_back(key);
    // Passed as an argument and not as the format, so braces in a state or part name aren't read
    // as placeholders.
    Log::Warning("{0}", message);
}

}  // namespace engine
