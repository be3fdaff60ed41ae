#include "engine/assets/PrefabBuild.h"

#include <algorithm>
#include <chrono>

#include "engine/core/Log.h"

namespace engine {

using SteadyClock = std::chrono::steady_clock;

std::unique_ptr<PrefabBuild> PrefabBuild::FromArchive(AssetArchive& archive, std::string_view name, World& world,
                                                      Transform* parent) {
    std::string entry;
    std::optional<std::string> text = archive.ReadTemplateText(name, &entry);
    if (!text) return nullptr;
    return std::make_unique<PrefabBuild>(std::move(*text), std::string(name), archive.File() + "!" + entry,
                                         archive.Settings(), archive.Store(), world, parent);
}

PrefabBuild::PrefabBuild(std::string text, std::string path, std::string file, const AssetSettings& settings,
                         AssetStore* store, World& world, Transform* parent)
    : text_(std::move(text)),
      settings_(settings),
      ctx_(store, std::move(path), std::move(file), settings_),
      world_(world),
      parent_(parent),
      json_(std::make_unique<IncrementalJsonParser>(text_, PrefabReader::JsonLimits(settings_.document))),
      reader_(ctx_),
      hold_(world) {}

PrefabBuild::~PrefabBuild() {
    if (parser_.joinable()) parser_.join();
    if (stage_ == Stage::Read || stage_ == Stage::Hooks) {
        // Unfinished: what was made goes (its held hooks never run).
        hold_.Capture(false);
        reader_.End(world_);
        if (root_ && world_.FindObject(rootId_) == root_) world_.DestroyImmediate(root_);
    }
    // The document and its text go last, on a worker of the store: freeing a level's document
    // takes about as long as parsing it, and freeing it while the tree was still being placed
    // slowed the placing (both threads took turns at the heap). The store outlives the build; the
    // current one is asked all the same, so a store gone first is never touched.
    if (AssetStore* store = AssetStore::Current(); store && (doc_ || !text_.empty())) {
        struct Held {
            std::optional<Json> doc;
            std::string text;
        };
        store->ReleaseInBackground(std::make_shared<Held>(Held{std::move(doc_), std::move(text_)}));
    }
}

void PrefabBuild::Fail() {
    hold_.Capture(false);
    reader_.End(world_);
    if (root_ && world_.FindObject(rootId_) == root_) world_.DestroyImmediate(root_);
    root_ = nullptr;
    if (!ctx_.Reported()) Log::Error(ctx_.Message());
    stage_ = Stage::Failed;
    doc_.reset();
    text_.clear();
    text_.shrink_to_fit();
}

bool PrefabBuild::Step(double budgetSeconds) {
    if (Done()) return true;
    const SteadyClock::time_point start = SteadyClock::now();
    // A fixed-step run repeats exactly only if the tree goes live in the same frame every time,
    // however fast the machine: there the build ignores the clock and finishes in one step.
    const bool whole = settings_.completeNextFrame;
    const SteadyClock::time_point deadline =
        whole ? SteadyClock::time_point::max()
              : start + std::chrono::duration_cast<SteadyClock::duration>(
                            std::chrono::duration<double>(std::max(budgetSeconds, 0.0)));
    auto finish = [&](bool done) {
        longest_ = std::max(longest_, std::chrono::duration<double>(SteadyClock::now() - start).count());
        return done;
    };
    if (stage_ == Stage::Parse) {
        if (json_) {
            if (!json_->Continue(deadline)) return finish(false);
            const bool parsed = json_->Succeeded();
            if (parsed) doc_ = json_->Take();
            json_.reset();
            if (!parsed && settings_.workerThreads > 0) {
                // The parse touches nothing but the text, the document and the context's failure
                // record, which this thread reads only after it ends.
                parser_ = std::thread([this] {
                    doc_ = PrefabReader::Parse(text_, ctx_);
                    parsed_.store(true, std::memory_order_release);
                });
            } else if (!parsed) {
                doc_ = PrefabReader::Parse(text_, ctx_);
            }
        }
        if (parser_.joinable()) {
            if (!whole && !parsed_.load(std::memory_order_acquire)) return finish(false);
            parser_.join();
        }
        if (!doc_) {
            Fail();
            return finish(true);
        }
        if (doc_->is_object() && !doc_->contains("root")) ctx_.Fail("a prefab needs a \"root\" object", "/");
        if (ctx_.Failed() || !reader_.Begin(*doc_, world_, parent_)) {
            Fail();
            return finish(true);
        }
        stage_ = Stage::Read;
    }
    if (stage_ == Stage::Read) {
        hold_.Capture(true);
        const bool read = reader_.Continue(world_, deadline);
        hold_.Capture(false);
        if (!read) return finish(false);
        std::vector<SceneObject*> roots = reader_.End(world_);
        if (roots.empty()) {
            Fail();
            return finish(true);
        }
        root_ = roots.front();
        rootId_ = root_->GetInstanceId();
        // The tree holds everything now; the document goes when the build does.
        stage_ = Stage::Hooks;
        if (SteadyClock::now() >= deadline) return finish(false);
    }
    if (stage_ == Stage::Hooks) {
        if (world_.FindObject(rootId_) != root_) {
            root_ = nullptr;
            ctx_.Fail("the tree was destroyed while it was being placed");
            Fail();
            return finish(true);
        }
        if (!hold_.Run(deadline)) return finish(false);
        stage_ = Stage::Done;
    }
    return finish(true);
}

float PrefabBuild::Progress() const {
    switch (stage_) {
        case Stage::Parse: return json_ ? 0.1f * json_->Progress() : 0.1f;
        case Stage::Read: return 0.1f + 0.6f * reader_.Progress();
        case Stage::Hooks:
            return 0.7f + 0.3f * static_cast<float>(hold_.Ran()) / static_cast<float>(std::max<size_t>(hold_.Held() * 2, 1));
        case Stage::Done:
        case Stage::Failed: return 1.0f;
    }
    return 1.0f;
}

}  // namespace engine
