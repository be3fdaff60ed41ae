/*
 * Turns a parsed JSON document into an AnimationClip and samples its keys at a given time.
 * FromJson passes each track to a Reader, which checks it and fills an AnimationTrack, and carries
 * the latest key time along to settle or check the clip's length at the end. The first failure
 * fills the caller's problem and place, and the half-built clip is dropped. For playback, ClipTime
 * maps played seconds into the clip and the two sampling functions take that time; they hold the
 * end keys but don't wrap. Sampling relies on the ascending key order that the reader enforces.
 */
#include "engine/anim/AnimationClip.h"

#include <cmath>

#include "engine/core/Mathf.h"

namespace engine {

// ---------------------------------------------------------------- sampling

namespace {

// The segment holding t (keys[i].time <= t < keys[i + 1].time) and the eased fraction along it.
// Returns false when t lies before the first or after the last key (the caller holds that key).
template <typename K> bool Segment(const std::vector<K>& keys, float t, KeyInterpolation mode, size_t& i, float& f) {
    // Reads front() and back(), so the caller must have ruled out an empty list. A single key is
    // settled by these two tests, which leaves at least two keys for the search.
    if (t <= keys.front().time) {
        i = 0;
        return false;
    }
    if (t >= keys.back().time) {
        i = keys.size() - 1;
        return false;
    }
    // Clips hold few keys per channel; a binary search keeps long ones cheap too.
    size_t lo = 0, hi = keys.size() - 1;
    // Keeps keys[lo].time <= t < keys[hi].time until the two are neighbours. With times 0, 0.25,
    // 0.5 and t = 0.3, mid = 1 moves lo to 1, so i = 1 and f = 0.05 / 0.25 = 0.2; Smooth then
    // eases that to 0.04 * 2.6 = 0.104.
    while (hi - lo > 1) {
        size_t mid = (lo + hi) / 2;
        (keys[mid].time <= t ? lo : hi) = mid;
    }
    i = lo;
    float span = keys[lo + 1].time - keys[lo].time;
    f = span > 0 ? (t - keys[lo].time) / span : 1.0f;
    switch (mode) {
        case KeyInterpolation::Linear: break;
        case KeyInterpolation::Smooth: f = f * f * (3.0f - 2.0f * f); break;
        // A fraction of 0 holds the earlier key's value until t reaches the next key.
        case KeyInterpolation::Step: f = 0.0f; break;
    }
    return true;
}

}  // namespace

Vector3 SampleVectorKeys(const std::vector<VectorKey>& keys, float t, KeyInterpolation mode, Vector3 fallback) {
    if (keys.empty()) return fallback;
    size_t i = 0;
    float f = 0;
    // On false, i is the first or last key, so keys[i + 1] must not be read there.
    if (!Segment(keys, t, mode, i, f)) return keys[i].value;
    const Vector3 a = keys[i].value, b = keys[i + 1].value;
    return a + (b - a) * f;
}

Quaternion SampleRotationKeys(const std::vector<RotationKey>& keys, float t, KeyInterpolation mode,
                              Quaternion fallback) {
    if (keys.empty()) return fallback;
    size_t i = 0;
    float f = 0;
    if (!Segment(keys, t, mode, i, f)) return keys[i].value;
    return Quaternion::Slerp(keys[i].value, keys[i + 1].value, f);
}

const AnimationTrack* AnimationClip::FindTrack(std::string_view path) const {
    for (const AnimationTrack& t : tracks_)
        if (t.path == path) return &t;
    return nullptr;
}

float AnimationClip::ClipTime(float seconds) const {
    // Leaves before Repeat would wrap by a zero length, which SetLength can set. With length 0.5,
    // 1.2 seconds give 0.2 when looping and 0.5 when not.
    if (length_ <= 0) return 0;
    if (loop_) return Mathf::Repeat(seconds, length_);
    return Mathf::Clamp(seconds, 0.0f, length_);
}

// ---------------------------------------------------------------- reading

namespace {

// Holds references to the caller's two strings, so a failure at any depth lands there directly.
// Fail returns false so that a check can report and leave in one statement.
struct Reader {
    std::string& problem;
    std::string& place;
    const AnimationClipLimits& limits;

    bool Fail(std::string why, std::string where) {
        problem = std::move(why);
        place = std::move(where);
        return false;
    }

    static bool Finite(const Json& v, float& out) {
        if (!v.is_number()) return false;
        double d = v.get<double>();
        // The bound keeps the cast below within float's range (about 3.4e38); converting a larger
        // double would be undefined.
        if (!std::isfinite(d) || std::fabs(d) > 3.0e38) return false;
        out = static_cast<float>(d);
        return true;
    }

    // [[t, a, b, c(, d)], ...] with ascending times inside [0, maxLength].
    template <int N, typename Store>
    bool Keys(const Json& a, const std::string& where, float& lastTime, Store store) {
        if (!a.is_array()) return Fail("keys must be a list of [time, values...]", where);
        if (static_cast<int>(a.size()) > limits.maxKeysPerChannel)
            return Fail("more than " + std::to_string(limits.maxKeysPerChannel) + " keys", where);
        // Starts below zero so that a first key at time 0 passes the strict comparison. Equal
        // times fail too: 0.25 followed by 0.25 is refused.
        float previous = -1;
        for (size_t k = 0; k < a.size(); ++k) {
            const std::string at = where + "/" + std::to_string(k);
            const Json& key = a[k];
            if (!key.is_array() || key.size() != N + 1)
                return Fail("a key must be [time" + std::string(N == 4 ? ", x, y, z, w]" : ", x, y, z]"), at);
            float v[N + 1];
            for (int c = 0; c <= N; ++c)
                if (!Finite(key[c], v[c])) return Fail("not a finite number", at + "/" + std::to_string(c));
            // Checks against the general limit, not the clip's own length, which may come later in
            // the document or not at all; FromJson compares the two once everything is read.
            if (v[0] < 0 || v[0] > limits.maxLength) return Fail("the key's time lies outside the clip", at);
            if (v[0] <= previous) return Fail("key times must increase", at);
            previous = v[0];
            // Shared by the channels of all tracks, so it ends as the latest key time in the whole
            // clip.
            lastTime = std::max(lastTime, v[0]);
            if (!store(v, at)) return false;
        }
        return true;
    }

    bool Track(const Json& j, const std::string& where, AnimationTrack& t, float& lastTime) {
        if (!j.is_object()) return Fail("a track must be an object", where);
        // Both spellings append to t.rotation, and together they could break its time order. The
        // flags are tested after the loop because the two members may come in either order.
        bool hasEuler = false, hasRotation = false;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            const Json& v = it.value();
            const std::string at = where + "/" + key;
            if (key == "path") {
                if (!v.is_string()) return Fail("the path must be text", at);
                t.path = v.get<std::string>();
            } else if (key == "interpolation") {
                std::string m = v.is_string() ? v.get<std::string>() : "";
                if (m == "linear") t.interpolation = KeyInterpolation::Linear;
                else if (m == "smooth") t.interpolation = KeyInterpolation::Smooth;
                else if (m == "step") t.interpolation = KeyInterpolation::Step;
                else return Fail("interpolation must be \"linear\", \"smooth\" or \"step\"", at);
            } else if (key == "position" || key == "scale") {
                auto& out = key == "position" ? t.position : t.scale;
                if (!Keys<3>(v, at, lastTime, [&](const float* k, const std::string&) {
                        out.push_back({k[0], {k[1], k[2], k[3]}});
                        return true;
                    }))
                    return false;
            } else if (key == "euler") {
                hasEuler = true;
                if (!Keys<3>(v, at, lastTime, [&](const float* k, const std::string&) {
                        t.rotation.push_back({k[0], Quaternion::Euler(k[1], k[2], k[3])});
                        return true;
                    }))
                    return false;
            } else if (key == "rotation") {
                hasRotation = true;
                if (!Keys<4>(v, at, lastTime, [&](const float* k, const std::string& keyAt) {
                        Quaternion q{k[1], k[2], k[3], k[4]};
                        // Dot(q, q) is the squared length, so this refuses lengths below about
                        // 0.0001, which can't be normalised meaningfully. A key of 0, 0, 0, 2 is
                        // accepted and stored as 0, 0, 0, 1.
                        if (Quaternion::Dot(q, q) < 1e-8f) return Fail("a rotation key must not be zero", keyAt);
                        t.rotation.push_back({k[0], q.Normalized()});
                        return true;
                    }))
                    return false;
            } else {
                return Fail("unknown key \"" + key + "\"", at);
            }
        }
        if (hasEuler && hasRotation) return Fail("a track has either \"euler\" or \"rotation\" keys, not both", where);
        return true;
    }
};

// "Prefab/Character/Animation/run01" gives "run01"; a path without a slash is returned whole.
std::string LastSegment(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const Json& doc, const std::string& path, std::string& problem,
                                                       std::string& place, const AnimationClipLimits& limits) {
    Reader r{problem, place, limits};
    // The comma runs Fail for its effect on problem and place, then returns the null pointer. The
    // same form is used for the failures below.
    if (!doc.is_object()) return r.Fail("not a JSON object", ""), nullptr;
    auto clip = std::make_shared<AnimationClip>();
    clip->SetPath(path);
    // Only a default: a "name" member replaces it in the loop.
    clip->SetName(LastSegment(path));
    // A length of -1 means the document gave none; a given length must be above zero, so the two
    // can't be confused.
    float length = -1, lastTime = 0;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = it.value();
        const std::string at = "/" + key;
        if (key == "format") {
            if (v != "wirebuild-anim") return r.Fail("the format must be \"wirebuild-anim\"", at), nullptr;
        } else if (key == "version") {
            if (v != 1) return r.Fail("only version 1 is known", at), nullptr;
        } else if (key == "name") {
            if (!v.is_string() || v.get<std::string>().empty()) return r.Fail("the name must be text", at), nullptr;
            clip->SetName(v.get<std::string>());
        } else if (key == "length") {
            if (!Reader::Finite(v, length) || length <= 0 || length > limits.maxLength)
                return r.Fail("the length must be a number of seconds above zero", at), nullptr;
        } else if (key == "loop") {
            if (!v.is_boolean()) return r.Fail("loop must be true or false", at), nullptr;
            clip->loop_ = v.get<bool>();
        } else if (key == "tracks") {
            if (!v.is_array()) return r.Fail("tracks must be a list", at), nullptr;
            if (static_cast<int>(v.size()) > limits.maxTracks)
                return r.Fail("more than " + std::to_string(limits.maxTracks) + " tracks", at), nullptr;
            for (size_t i = 0; i < v.size(); ++i) {
                AnimationTrack t;
                if (!r.Track(v[i], at + "/" + std::to_string(i), t, lastTime)) return nullptr;
                // Looked up before the track is added, so it can't match itself. Paths must be
                // unique because FindTrack returns the first match, and a second track would
                // overwrite the first one's channels on the same part.
                if (clip->FindTrack(t.path))
                    return r.Fail("a second track for the path \"" + t.path + "\"", at + "/" + std::to_string(i)),
                           nullptr;
                clip->tracks_.push_back(std::move(t));
            }
        } else {
            return r.Fail("unknown key \"" + key + "\"", at), nullptr;
        }
    }
    // Must wait for the end of the loop, since "length" and "tracks" may come in either order.
    // Without "length", a last key at 0.5 gives a clip of 0.5 seconds; keys at time 0 alone leave
    // it at 0 and fail on the next line.
    if (length < 0) length = lastTime;
    if (length <= 0) return r.Fail("the clip has no length (give \"length\" or keys after time 0)", ""), nullptr;
    if (lastTime > length) return r.Fail("a key lies after the clip's length", "/length"), nullptr;
    clip->length_ = length;
    return clip;
}

}  // namespace engine
