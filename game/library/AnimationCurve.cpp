#include "game/library/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace Quillon::Library {

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    float span = timeEnd - timeStart;
    float slope = span != 0.0f ? (valueEnd - valueStart) / span : 0.0f;
    return AnimationCurve({{timeStart, valueStart, slope, slope}, {timeEnd, valueEnd, slope, slope}});
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return AnimationCurve({{timeStart, value, 0.0f, 0.0f}, {timeEnd, value, 0.0f, 0.0f}});
}

float AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) return 0.0f;
    if (std::isnan(time)) return keys.front().value;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The piece whose end key is the first one later than `time`.
    auto it = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& k1 = *it;
    const Keyframe& k0 = *(it - 1);
    float span = k1.time - k0.time;
    if (span <= 0.0f) return k1.value;
    float s = (time - k0.time) / span;
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    return h00 * k0.value + h10 * span * k0.outTangent + h01 * k1.value + h11 * span * k1.inTangent;
}

}  // namespace Quillon::Library

namespace engine {

using Quillon::Library::AnimationCurve;
using Quillon::Library::Keyframe;

Json FieldTraits<AnimationCurve>::Write(const AnimationCurve& v, WriteContext&) {
    Json a = Json::array();
    for (const Keyframe& k : v.keys) {
        Json key = Json::array();
        key.push_back(detail::FloatToJson(k.time));
        key.push_back(detail::FloatToJson(k.value));
        key.push_back(detail::FloatToJson(k.inTangent));
        key.push_back(detail::FloatToJson(k.outTangent));
        a.push_back(std::move(key));
    }
    return a;
}

bool FieldTraits<AnimationCurve>::Read(const Json& j, AnimationCurve& v, ReadContext&) {
    if (!j.is_array()) return false;
    std::vector<Keyframe> keys;
    std::vector<bool> needsSlopes;
    for (const Json& key : j) {
        if (!key.is_array() || (key.size() != 2 && key.size() != 4)) return false;
        float f[4] = {0, 0, 0, 0};
        for (size_t i = 0; i < key.size(); ++i) {
            double d = 0;
            if (!detail::ReadFloat(key[i], d, true) || !std::isfinite(d)) return false;
            f[i] = static_cast<float>(d);
        }
        keys.push_back({f[0], f[1], f[2], f[3]});
        needsSlopes.push_back(key.size() == 2);
    }
    // Sort keys and their slope flags together.
    std::vector<size_t> order(keys.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a].time < keys[b].time; });
    std::vector<Keyframe> sorted;
    std::vector<bool> slopes;
    for (size_t i : order) {
        sorted.push_back(keys[i]);
        slopes.push_back(needsSlopes[i]);
    }
    auto slope = [&](size_t a, size_t b) {
        float span = sorted[b].time - sorted[a].time;
        return span > 0.0f ? (sorted[b].value - sorted[a].value) / span : 0.0f;
    };
    for (size_t i = 0; i < sorted.size(); ++i) {
        if (!slopes[i]) continue;
        float before = i > 0 ? slope(i - 1, i) : (i + 1 < sorted.size() ? slope(i, i + 1) : 0.0f);
        float after = i + 1 < sorted.size() ? slope(i, i + 1) : before;
        sorted[i].inTangent = before;
        sorted[i].outTangent = after;
    }
    v.keys = std::move(sorted);
    return true;
}

}  // namespace engine
