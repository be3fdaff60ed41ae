// Scales its target from the local scale it had at set-up to `toScale`, one run taking
// 1 / timeSpeed seconds; with `loop` it grows and shrinks back and forth.
#pragma once

#include "game/library/TweenTo.h"

namespace Quillon::Library {

class ScaleTo : public SwappingTweenTo<ScaleTo, engine::Vector3> {
public:
    engine::Vector3 toScale;

    static void Reflect(engine::TypeBuilder<ScaleTo>& t) {
        ReflectRun(t, [](auto& b) { b.Field("toScale", &ScaleTo::toScale); });
    }

private:
    friend TweenTo;
    engine::Vector3 Read(const engine::Transform& t) const { return t.LocalScale(); }
    void Put(engine::Transform& t, const engine::Vector3& s) const { t.SetLocalScale(s); }
    void Prepare() { to = toScale; }
};

}  // namespace Quillon::Library
