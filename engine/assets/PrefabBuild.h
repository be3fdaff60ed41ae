// Places a prefab document's tree straight into the world a slice at a time, so a level of 100,000
// blocks loads while the loading screen keeps drawing: each Step works until its time budget is
// spent and returns. The stages, in order:
//   1. the document is parsed, a slice at a time on the calling thread (IncrementalJsonParser);
//      text that is not JSON within the limits is parsed again the ordinary way to say why, on a
//      thread of its own when the store has worker threads;
//   2. objects, components and references are read, with the document's guarantees: all or
//      nothing, one error naming the file and the place, the limits (PrefabReader.h);
//   3. the creation hooks run, every one after the whole tree exists and in document order, then
//      the components are enabled (World::HookHold), as when a template is placed in one go.
// No template is kept: the tree is read once, into the world. Until it is done the tree has no
// live components and must not be touched; a build dropped or failed removes what it made
// (without hooks where none ran). The parsed document is kept until the build is dropped, then
// freed on a worker of the store. The world and the store must outlive the build. With the
// store's completeNextFrame (fixed-step runs, which must repeat exactly) the budget is ignored and
// the first Step finishes the build, so the tree goes live in the same frame on any machine.
//
// A level controller's load routine:
//     auto build = engine::PrefabBuild::FromArchive(*archive, name, world);
//     archive->Close();                              // the build holds the document's text
//     while (build && !build->Step(0.010)) co_await engine::NextFrame{};
//     engine::SceneObject* level = build ? build->Root() : nullptr;   // none: it failed, logged
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "engine/assets/AssetArchive.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/PrefabReader.h"
#include "engine/core/IncrementalJson.h"
#include "engine/scene/World.h"

namespace engine {

class PrefabBuild {
public:
    // The template `name` of an open archive, placed in `world` under `parent`. None, with the
    // archive's error logged, when there is no such template. The archive may close at once.
    static std::unique_ptr<PrefabBuild> FromArchive(AssetArchive& archive, std::string_view name, World& world,
                                                    Transform* parent = nullptr);
    // A document's text; `path` is its store path and `file` names it in messages.
    PrefabBuild(std::string text, std::string path, std::string file, const AssetSettings& settings, AssetStore* store,
                World& world, Transform* parent = nullptr);
    ~PrefabBuild();
    PrefabBuild(const PrefabBuild&) = delete;
    PrefabBuild& operator=(const PrefabBuild&) = delete;

    // Works for about `budgetSeconds` (at least a little); true once the build is done (finished
    // or failed). A failure is logged once.
    bool Step(double budgetSeconds);
    bool Done() const { return stage_ == Stage::Done || stage_ == Stage::Failed; }
    bool Failed() const { return stage_ == Stage::Failed; }
    // The placed tree's root once done; none when it failed.
    SceneObject* Root() const { return stage_ == Stage::Done ? root_ : nullptr; }
    // 0 to 1, for a loading bar.
    float Progress() const;
    // The longest single step so far, in seconds (benchmarks check slices stay short).
    double LongestStep() const { return longest_; }

private:
    enum class Stage { Parse, Read, Hooks, Done, Failed };
    void Fail();

    std::string text_;
    AssetSettings settings_;
    AssetLoadContext ctx_;
    World& world_;
    Transform* parent_;
    std::optional<Json> doc_;
    std::unique_ptr<IncrementalJsonParser> json_;  // until the text is parsed
    // The ordinary parse of text the sliced one refused, for its message.
    std::thread parser_;
    std::atomic<bool> parsed_{false};
    PrefabReader reader_;
    World::HookHold hold_;
    Stage stage_ = Stage::Parse;
    SceneObject* root_ = nullptr;
    InstanceId rootId_ = 0;
    double longest_ = 0;
};

}  // namespace engine
