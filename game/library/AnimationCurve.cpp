/*
 * Stores curves as immutable key lists, evaluates them as cubic Hermite pieces and converts them
 * to and from JSON. Short lists pass through a table of weak references, so equal curves can share
 * storage, and changing a list means building a new one. Evaluation relies on keys in ascending
 * time; reading sorts them, while the other ways of making a curve keep the given order.
 */
#include "game/library/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace Quillon::Library {

namespace {
// Small key lists made so far, so equal curves share one copy; a list goes when its last curve
// does (the entry is then dropped at the next look-up that finds it expired).
struct KeyListHash {
    size_t operator()(const std::vector<Keyframe>& keys) const {
        size_t h = keys.size();
        for (const Keyframe& k : keys)
            for (float f : {k.time, k.value, k.inTangent, k.outTangent}) {
                // Hashes the bit pattern of each float; the copy avoids reading a float through an
                // integer pointer.
                uint32_t bits;
                std::memcpy(&bits, &f, sizeof bits);
                h = h * 1000003u ^ bits;
            }
        return h;
    }
};
std::unordered_map<std::vector<Keyframe>, std::weak_ptr<const std::vector<Keyframe>>, KeyListHash>& Shared() {
    // Never destroyed, so curves that live until program exit can still reach the table.
    static auto* shared = new std::unordered_map<std::vector<Keyframe>, std::weak_ptr<const std::vector<Keyframe>>, KeyListHash>();
    return *shared;
}
constexpr size_t SHARED_KEYS = 4;   // longer lists are rare and stay private
constexpr size_t SHARED_LISTS = 256;  // different small curves kept for sharing
}  // namespace

KeyList::KeyList(std::vector<Keyframe> keys) {
    // An empty list holds no storage at all, which is why push_back tests the pointer.
    if (keys.empty()) return;
    if (keys.size() > SHARED_KEYS) {
        keys_ = std::make_shared<const std::vector<Keyframe>>(std::move(keys));
        return;
    }
    auto& shared = Shared();
    auto it = shared.find(keys);
    if (it != shared.end()) {
        if (auto live = it->second.lock()) {
            keys_ = std::move(live);
            return;
        }
        // The expired entry has to go first, because emplace does not replace an existing key.
        shared.erase(it);
    }
    auto made = std::make_shared<const std::vector<Keyframe>>(std::move(keys));
    // The sweep runs only when the table is full. If all its lists are still in use, the new one
    // works as usual but is not shared.
    if (shared.size() >= SHARED_LISTS)
        for (auto e = shared.begin(); e != shared.end();) e = e->second.expired() ? shared.erase(e) : std::next(e);
    if (shared.size() < SHARED_LISTS) shared.emplace(*made, made);
    keys_ = std::move(made);
}

const std::vector<Keyframe>& KeyList::Empty() {
    static const std::vector<Keyframe> none;
    return none;
}

// The stored list is const and may belong to several curves, so a changed copy replaces it and the
// others keep their keys. Each call copies the whole list, so long curves are cheaper to build
// from a vector.
void KeyList::push_back(const Keyframe& k) {
    std::vector<Keyframe> copy = keys_ ? *keys_ : std::vector<Keyframe>{};
    copy.push_back(k);
    *this = KeyList(std::move(copy));
}

bool KeyList::operator==(const KeyList& o) const {
    // Shared storage settles it at once; lists longer than SHARED_KEYS are stored separately and
    // need the comparison by key.
    if (keys_ == o.keys_) return true;
    if (size() != o.size()) return false;
    return std::equal(begin(), end(), o.begin());
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    float span = timeEnd - timeStart;
    // Both ends get the same slope, which makes the cubic a straight line: from (0, 0) to (2, 6)
    // it is 3. A zero span would divide by zero and gets a flat slope.
    float slope = span != 0.0f ? (valueEnd - valueStart) / span : 0.0f;
    return AnimationCurve({{timeStart, valueStart, slope, slope}, {timeEnd, valueEnd, slope, slope}});
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return AnimationCurve({{timeStart, value, 0.0f, 0.0f}, {timeEnd, value, 0.0f, 0.0f}});
}

float AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) return 0.0f;
    // NaN fails both range tests below, and the search would then return the end iterator.
    if (std::isnan(time)) return keys.front().value;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The piece whose end key is the first one later than `time`.
    auto it = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    // The range tests leave a time strictly inside the curve, so with sorted keys there is a key
    // on either side.
    const Keyframe& k1 = *it;
    const Keyframe& k0 = *(it - 1);
    float span = k1.time - k0.time;
    if (span <= 0.0f) return k1.value;
    // Slopes are per unit of time, so they are scaled by the span to match s, which runs from 0 to
    // 1. For flat keys (0, 0) and (2, 10) at time 0.5, s is 0.25, h01 is 0.15625 and the result is
    // 1.5625.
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

// Accepts keys as [time, value] or with both slopes added; the short form gets its slopes from the
// neighbours. Any malformed key fails the whole read and leaves the target curve unchanged.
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
    // Stable, so keys with equal times keep their order in the input, which decides the values on
    // each side of a jump.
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
        // Slopes follow the straight lines to the neighbours, and an end key uses its only one for
        // both sides. For [0, 0], [1, 2], [3, 2] the middle key gets 2 coming in and 0 going out;
        // a lone key gets 0.
        float before = i > 0 ? slope(i - 1, i) : (i + 1 < sorted.size() ? slope(i, i + 1) : 0.0f);
        float after = i + 1 < sorted.size() ? slope(i, i + 1) : before;
        sorted[i].inTangent = before;
        sorted[i].outTangent = after;
    }
    v.keys = std::move(sorted);
    return true;
}

}  // namespace engine
