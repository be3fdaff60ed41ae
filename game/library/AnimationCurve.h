// A curve of keys (time, value, in and out slope) evaluated as cubic Hermite pieces; the tweens use
// it to map progress 0..1 to an interpolation factor. Before the first key it holds the first value,
// after the last key the last value; a curve without keys is 0 everywhere.
//
// Written to prefabs as a list of keys, each [time, value, inTangent, outTangent]; a key given as
// [time, value] takes straight-line slopes toward its neighbours, so [[0, 0], [1, 1]] is the
// straight line. Keys are sorted by time when read; a key that is not a number refuses the curve.
#pragma once

#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/core/Vector.h"
#include "engine/scene/Reflection.h"

namespace Quillon::Library {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
    bool operator==(const Keyframe&) const = default;
};

// The keys of a curve. Curves holding the same keys share one copy (every block's action carries
// the same default curve, and a level holds a hundred thousand blocks); changing a curve's keys
// gives it its own copy first.
class KeyList {
public:
    using const_iterator = std::vector<Keyframe>::const_iterator;
    KeyList() = default;
    KeyList(std::vector<Keyframe> keys);  // NOLINT: a list of keys reads as the keys
    KeyList(std::initializer_list<Keyframe> keys) : KeyList(std::vector<Keyframe>(keys)) {}

    size_t size() const { return keys_ ? keys_->size() : 0; }
    bool empty() const { return size() == 0; }
    const Keyframe& operator[](size_t i) const { return (*keys_)[i]; }
    const Keyframe& front() const { return keys_->front(); }
    const Keyframe& back() const { return keys_->back(); }
    const_iterator begin() const { return keys_ ? keys_->begin() : Empty().begin(); }
    const_iterator end() const { return keys_ ? keys_->end() : Empty().end(); }
    void push_back(const Keyframe& k);
    void clear() { keys_.reset(); }
    bool operator==(const KeyList& o) const;

private:
    static const std::vector<Keyframe>& Empty();
    std::shared_ptr<const std::vector<Keyframe>> keys_;
};

class AnimationCurve {
public:
    KeyList keys;

    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> k) : keys(std::move(k)) {}

    // The straight line from (timeStart, valueStart) to (timeEnd, valueEnd).
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // The value held from timeStart to timeEnd.
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);

    float Evaluate(float time) const;
    int Length() const { return static_cast<int>(keys.size()); }

    bool operator==(const AnimationCurve&) const = default;
};

}  // namespace Quillon::Library

namespace engine {

template <> struct FieldTraits<Quillon::Library::AnimationCurve> {
    static void Copy(const Quillon::Library::AnimationCurve& s, Quillon::Library::AnimationCurve& d, const RefMap&) {
        d = s;
    }
    static Json Write(const Quillon::Library::AnimationCurve& v, WriteContext& ctx);
    static bool Read(const Json& j, Quillon::Library::AnimationCurve& v, ReadContext& ctx);
};

}  // namespace engine
