// A keyframed clip: the local position, rotation and scale of parts of a model over time. Parts
// are addressed by their child path from the object that plays the clip ("" is that object itself,
// "Body/ArmL" a grandchild), so a character made of parts is animated without skinning.
//
// The document (".anim.json" in the built-in store, "Prefab/Character/Animation/run01"):
//
//   {"format": "wirebuild-anim", "version": 1, "name": "run01", "length": 0.5, "loop": true,
//    "tracks": [
//      {"path": "Body/ArmL", "interpolation": "smooth",
//       "euler": [[0, -40, 0, 0], [0.25, 40, 0, 0], [0.5, -40, 0, 0]]},
//      {"path": "Body", "position": [[0, 0, 0.5, 0], [0.125, 0, 0.56, 0], [0.25, 0, 0.5, 0]],
//       "scale": [[0, 1, 1, 1]]}]}
//
// Keys are [time, x, y, z]: seconds from the start, ascending, within [0, length]. "euler" keys are
// local Euler degrees (the world's convention) turned into rotations when read; the clip goes the
// short way between two rotation keys, so a turn of 180 degrees or more needs keys in between.
// "rotation" keys [time, x, y, z, w] give quaternions directly. Interpolation per track: "linear",
// "smooth" (eases in and out of every key: a swing between two extremes becomes a smooth sway, the
// default) or "step". Before the first key a channel holds the first value, after the last key the
// last value. A channel without keys leaves that part of the part's placement to its rest pose.
// "name" defaults to the last segment of the store path, "length" to the last key time; "loop"
// defaults to false. A looping clip wraps its time; one that plays once holds its last pose.
//
// Reading is all or nothing: an unknown key, a value of the wrong type, keys out of order or out of
// the clip, a non-finite number or a limit passed fails with one problem and a place.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector.h"
#include "engine/scene/Asset.h"
#include "engine/scene/Reflection.h"

namespace engine {

enum class KeyInterpolation { Linear, Smooth, Step };

struct VectorKey {
    float time = 0;
    Vector3 value;
};

struct RotationKey {
    float time = 0;
    Quaternion value;
};

struct AnimationTrack {
    std::string path;  // child path from the animated object; "" for the object itself
    KeyInterpolation interpolation = KeyInterpolation::Smooth;
    std::vector<VectorKey> position;
    std::vector<RotationKey> rotation;
    std::vector<VectorKey> scale;
};

// Limits on a clip document, so a hostile file can't exhaust memory.
struct AnimationClipLimits {
    int maxTracks = 256;
    int maxKeysPerChannel = 4096;
    float maxLength = 3600.0f;  // seconds
};

class AnimationClip : public Asset {
public:
    AnimationClip() = default;

    // Seconds of one play; always above zero for a clip read from a document.
    float Length() const { return length_; }
    void SetLength(float seconds) { length_ = seconds; }
    bool IsLooping() const { return loop_; }
    void SetLooping(bool loop) { loop_ = loop; }
    const std::vector<AnimationTrack>& Tracks() const { return tracks_; }
    std::vector<AnimationTrack>& Tracks() { return tracks_; }
    // The track animating `path`, or none.
    const AnimationTrack* FindTrack(std::string_view path) const;

    // The time inside the clip after `seconds` of play: wrapped when looping, held at the end
    // otherwise.
    float ClipTime(float seconds) const;

    // Reads a clip document. None when it fails; then `problem` says what and `place` where
    // ("/tracks/2/euler/3").
    static std::shared_ptr<AnimationClip> FromJson(const Json& doc, const std::string& path, std::string& problem,
                                                   std::string& place, const AnimationClipLimits& limits = {});

private:
    float length_ = 1.0f;
    bool loop_ = false;
    std::vector<AnimationTrack> tracks_;
};

// Values of one channel at time t; an empty channel gives `fallback`.
Vector3 SampleVectorKeys(const std::vector<VectorKey>& keys, float t, KeyInterpolation mode, Vector3 fallback);
Quaternion SampleRotationKeys(const std::vector<RotationKey>& keys, float t, KeyInterpolation mode,
                              Quaternion fallback);

}  // namespace engine
