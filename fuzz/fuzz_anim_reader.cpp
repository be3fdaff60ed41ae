// Fuzzes the clip and controller readers. Beyond not crashing: a clip it accepts has a length above
// zero, and sampling it anywhere gives finite placements; a controller it accepts names only states
// it has.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/anim/Anim.h"
#include "engine/core/LimitedRead.h"

using namespace engine;

namespace {
bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::optional<Json> doc = ParseJsonWithin<Json>(text, TextLimits{});
    if (!doc) return 0;
    std::string problem, place;
    if (auto clip = AnimationClip::FromJson(*doc, "Fuzz/clip", problem, place)) {
        if (!(clip->Length() > 0)) std::abort();
        for (float t : {-1.0f, 0.0f, 0.37f, clip->Length() * 0.5f, clip->Length(), clip->Length() * 3.1f}) {
            float ct = clip->ClipTime(t);
            if (!std::isfinite(ct) || ct < 0 || ct > clip->Length()) std::abort();
            for (const AnimationTrack& tr : clip->Tracks()) {
                if (!Finite(SampleVectorKeys(tr.position, ct, tr.interpolation, {})) ||
                    !Finite(SampleVectorKeys(tr.scale, ct, tr.interpolation, {1, 1, 1})))
                    std::abort();
                Quaternion q = SampleRotationKeys(tr.rotation, ct, tr.interpolation, {});
                if (!q.IsFinite()) std::abort();
            }
        }
    }
    auto loadClip = [](const std::string& path) -> std::shared_ptr<AnimationClip> {
        if (path.size() % 3 == 0) return nullptr;  // some clips are missing
        auto c = std::make_shared<AnimationClip>();
        c->SetName(path);
        return c;
    };
    if (auto c = AnimatorController::FromJson(*doc, "Fuzz/controller", loadClip, problem, place)) {
        for (const AnimatorTransition& t : c->transitions)
            if (c->FindState(t.to) < 0 || (t.from != "*" && c->FindState(t.from) < 0)) std::abort();
        if (!c->states.empty() && c->DefaultStateIndex() < 0) std::abort();
    }
    return 0;
}
