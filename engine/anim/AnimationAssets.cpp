#include "engine/anim/Anim.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/JsonAssetFile.h"

namespace engine {

void RegisterAnimationComponents() { TypeRegistry::Ensure<Animator>(); }

void RegisterAnimationAssetKinds(AssetStore& store) {
    for (const AssetLoader& l : store.Loaders())
        if (l.extension == ".anim.json") return;

    // Clips are read on a worker thread; they refer to nothing else.
    store.RegisterLoader<AnimationClip>(
        ".anim.json",
        [](std::string& bytes, AssetLoadContext& ctx) -> std::shared_ptr<AnimationClip> {
            auto doc = ParseJsonObject(bytes, ctx);
            if (!doc) return nullptr;
            std::string problem, place;
            auto clip = AnimationClip::FromJson(*doc, ctx.Path(), problem, place);
            if (!clip) ctx.Fail(problem, place);
            return clip;
        },
        [](std::shared_ptr<AnimationClip>& clip, AssetLoadContext&) { return clip; });

    // Controllers load their clips through the store, so they are finished on the main thread.
    store.RegisterLoader<AnimatorController>(
        ".controller.json", [](std::string& bytes, AssetLoadContext& ctx) -> std::shared_ptr<AnimatorController> {
            auto doc = ParseJsonObject(bytes, ctx);
            if (!doc) return nullptr;
            AssetStore* s = ctx.Store();
            std::string problem, place;
            bool clipReported = false;
            auto loadClip = [s, &clipReported](const std::string& path) -> std::shared_ptr<AnimationClip> {
                if (!s) return nullptr;
                auto clip = s->Load<AnimationClip>(path);
                if (!clip && s->LastFailureReported()) clipReported = true;
                return clip;
            };
            auto c = AnimatorController::FromJson(*doc, ctx.Path(), loadClip, problem, place);
            if (c) return c;
            // A broken clip has logged its own error; a clip that isn't there is this file's fault.
            if (clipReported) ctx.FailAlreadyReported();
            else ctx.Fail(problem, place);
            return nullptr;
        });
}

}  // namespace engine
