// Sections: load context · jobs (worker side) · registration · lookup · synchronous loads ·
// asynchronous loads and the frame hook · release · data folder · scenes · built-in loaders.
#include "engine/assets/AssetStore.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/assets/AssetArchive.h"
#include "engine/assets/AssetPath.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/PrefabReader.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/detail/WorkerPool.h"
#include "engine/core/LimitedRead.h"
#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace engine {

namespace {
// What Current() gives. The constructor puts the new store here and keeps the one before it in
// previous_, which the destructor puts back.
AssetStore* g_store = nullptr;

// "Prefab/UI/UIGameTitle" gives "UIGameTitle"; a path without a slash is its own name.
std::string LastSegment(std::string_view path) {
    size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

constexpr std::string_view JAR_PREFIX = "jar:file://";
constexpr std::string_view DATA_MARKER = "!assets/";
}  // namespace

// ---------------------------------------------------------------- load context

void AssetLoadContext::Fail(std::string problem, std::string place) {
    // The first failure is kept, so the message names the cause and not what followed from it.
    if (failed_) return;
    failed_ = true;
    problem_ = std::move(problem);
    place_ = std::move(place);
}

// For a failure whose error is already in the log: reported_ keeps FinishJob and LoadSceneDocument
// from logging a second one for the same cause.
void AssetLoadContext::FailAlreadyReported() {
    if (failed_) return;
    failed_ = true;
    reported_ = true;
    problem_ = "an asset it needs could not be read";
}

std::string AssetLoadContext::Message() const {
    if (place_.empty()) return fmt::format("{0}: {1}", file_, problem_);
    return fmt::format("{0}: {1} (at {2})", file_, problem_, place_);
}

// ---------------------------------------------------------------- jobs

namespace detail {

// One load of one file, shared by everyone who asks for that file while it is under way. Run,
// which may be on a worker thread, reads and decodes and writes to this job only; FinishJob then
// makes the asset, fills the cache and completes the requests.
struct LoadJob : WorkerTask {
    LoadJob(AssetStore* store, const AssetLoader& l, std::string p, std::string k, std::string f, const AssetSettings& s)
        : loader(l), path(std::move(p)), key(std::move(k)), ctx(store, path, std::move(f), s) {}

    void Run() override {
        std::string problem;
        std::string bytes;
        if (!ReadFileWithin(ctx.File(), ctx.Settings().maxFileBytes, bytes, problem)) {
            ctx.Fail(problem);
            return;
        }
        // Drops a UTF-8 byte order mark, so no decoder has to expect one.
        if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xEF &&
            static_cast<unsigned char>(bytes[1]) == 0xBB && static_cast<unsigned char>(bytes[2]) == 0xBF)
            bytes.erase(0, 3);
        // A loader without a decode step finds the raw bytes in `decoded` as a std::string. An
        // exception becomes a failure of this one load and does not leave Run.
        try {
            decoded = loader.decode ? loader.decode(bytes, ctx) : std::make_shared<std::string>(std::move(bytes));
        } catch (const std::exception& e) {
            ctx.Fail(std::string("decoding failed: ") + e.what());
        }
    }

    // A copy, because RegisterLoader and UnregisterLoader may overwrite or move the store's own
    // entry while a worker is using this one.
    AssetLoader loader;
    // Must stay declared before ctx, which is constructed from `path`.
    std::string path, key;
    AssetLoadContext ctx;
    std::shared_ptr<void> decoded;
    std::vector<AssetRequestPtr> requests;
    // Set by FinishJob, unlike Done(), which only says that Run is over. A job can be done and
    // still wait for the main thread to finish it.
    bool finished = false;
    std::shared_ptr<Asset> result;
};

// A read of one data file. Run leaves its outcome in the job's own bytes and error and takes only
// the fixed address from the request; FinishData moves the outcome into the request, so callers
// never see it half written.
struct DataJob : WorkerTask {
    DataJob(std::string f, size_t max, DataRequestPtr r) : file(std::move(f)), maxBytes(max), request(std::move(r)) {}
    void Run() override {
        std::string problem;
        if (!ReadFileWithin(file, maxBytes, bytes, problem)) {
            // The file is looked up again only to choose the wording, "not found" or "cannot
            // read"; the read has failed either way.
            std::error_code ec;
            error = fs::exists(file, ec) ? fmt::format("Cannot read {0}: {1}", request->Address(), problem)
                                         : fmt::format("File not found: {0}", request->Address());
        }
    }
    std::string file;
    size_t maxBytes;
    DataRequestPtr request;
    std::string bytes, error;
};

}  // namespace detail

// ---------------------------------------------------------------- registration

AssetStore::AssetStore(std::string resourcesRoot, std::string dataRoot, AssetSettings settings)
    : resourcesRoot_(std::move(resourcesRoot)), dataRoot_(std::move(dataRoot)), settings_(settings) {
    // A negative thread count is taken as 0.
    pool_ = std::make_unique<detail::WorkerPool>(std::max(0, settings_.workerThreads));
    previous_ = g_store;
    g_store = this;
    // The store is looked up when the releaser is called and not captured, so one function serves
    // whichever store is current then.
    World::SetUnusedAssetReleaser([] {
        if (AssetStore* s = AssetStore::Current()) s->ReleaseUnused();
    });
    InstallBuiltInLoaders();
}

AssetStore::~AssetStore() {
    pool_.reset();  // joins the workers before the jobs they use go
    pending_.clear();
    pendingData_.clear();
    inflight_.clear();
    cache_.clear();
    if (g_store == this) g_store = previous_;
    // The releaser stays while an earlier store takes over again.
    if (!g_store) World::SetUnusedAssetReleaser(nullptr);
}

AssetStore* AssetStore::Current() { return g_store; }

void AssetStore::RegisterLoader(AssetLoader loader) {
    // A loader for a known extension replaces the old one in its place, so the order in which
    // Ordered tries extensions does not change.
    for (auto& l : loaders_)
        if (l.extension == loader.extension) {
            l = std::move(loader);
            return;
        }
    loaders_.push_back(std::move(loader));
}

void AssetStore::UnregisterLoader(std::string_view extension) {
    loaders_.erase(std::remove_if(loaders_.begin(), loaders_.end(), [&](auto& l) { return l.extension == extension; }),
                   loaders_.end());
}

void AssetStore::SetOptional(std::string_view extension, bool optional) {
    for (auto& l : loaders_)
        if (l.extension == extension) l.optional = optional;
}

// True only when at least one loader makes this type and every loader that does is optional; a
// type nobody registered counts as required.
bool AssetStore::IsOptionalKind(const std::type_info& type) const {
    bool any = false;
    for (auto& l : loaders_)
        if (l.type == std::type_index(type)) {
            if (!l.optional) return false;
            any = true;
        }
    return any;
}

// ---------------------------------------------------------------- lookup

std::vector<const AssetLoader*> AssetStore::Ordered(const std::type_info& wanted) const {
    // Loaders of the wanted type come first, then the others, both in order of registration. With
    // the built-in loaders alone, asking for a TextAsset tries .json, .txt, .prefab.json; asking
    // for a Prefab tries .prefab.json, .json, .txt. The pointers go into loaders_ and last only
    // until it changes.
    std::vector<const AssetLoader*> out;
    out.reserve(loaders_.size());
    const std::type_index w(wanted);
    for (auto& l : loaders_)
        if (l.type == w) out.push_back(&l);
    for (auto& l : loaders_)
        if (l.type != w) out.push_back(&l);
    return out;
}

bool AssetStore::CheckPath(std::string_view path) const {
    if (auto bad = CheckRelativePath(path)) {
        Log::Error("The asset path \"{0}\" is refused: {1}", PrintablePath(path), *bad);
        return false;
    }
    return true;
}

// Each extension in turn, the asked type's first: a cached asset of that file, else the file on disk.
bool AssetStore::Resolve(std::string_view path, const std::type_info& wanted, Candidate& out,
                         const CacheEntry*& cached) const {
    cached = nullptr;
    std::string key(path);
    // Built-in assets are cached under the bare path and files under path plus extension, so a
    // built-in asset is found before any file of the same path.
    if (auto b = cache_.find(key); b != cache_.end() && b->second.builtin) {
        cached = &b->second;
        return true;
    }
    std::error_code ec;
    for (const AssetLoader* l : Ordered(wanted)) {
        // Cuts the key back to the bare path before the next extension goes on; otherwise "a.json"
        // would grow to "a.json.txt".
        key.resize(path.size());
        key += l->extension;
        if (auto it = cache_.find(key); it != cache_.end()) {
            cached = &it->second;
            return true;
        }
        std::string file = JoinPath(resourcesRoot_, key);
        // A file being loaded counts as found without asking the disk, which lets the caller join
        // that load.
        if (inflight_.count(key) || fs::is_regular_file(file, ec)) {
            out = {l, key, std::move(file)};
            return true;
        }
    }
    return false;
}

std::string AssetStore::FindFile(std::string_view path, const std::type_info& wanted) const {
    if (CheckRelativePath(path)) return {};
    std::error_code ec;
    for (const AssetLoader* l : Ordered(wanted)) {
        std::string file = JoinPath(resourcesRoot_, std::string(path) + l->extension);
        if (fs::is_regular_file(file, ec)) return file;
    }
    return {};
}

bool AssetStore::IsLoading(std::string_view path) const {
    return std::find(loading_.begin(), loading_.end(), path) != loading_.end();
}

void AssetStore::AddBuiltin(const std::string& path, std::shared_ptr<Asset> asset) {
    if (!asset) return;
    // An asset that already has a path or name keeps it; only the cache key is always `path`.
    if (asset->Path().empty()) asset->SetPath(path);
    if (asset->Name().empty()) asset->SetName(LastSegment(path));
    cache_[path] = {std::move(asset), true};
}

// ---------------------------------------------------------------- synchronous loads

std::shared_ptr<Asset> AssetStore::Load(std::string_view path, const std::type_info& wanted) {
    // Lets the caller tell two empty results apart: false means nothing was logged here, as when
    // no file matches, and true means an error is already in the log.
    lastFailureReported_ = false;
    if (!CheckPath(path)) {
        lastFailureReported_ = true;
        return nullptr;
    }
    Candidate c;
    const CacheEntry* cached = nullptr;
    if (!Resolve(path, wanted, c, cached)) return nullptr;
    // The asset may be of another type than `wanted`, since Resolve falls back to the other
    // extensions; no type is checked here.
    if (cached) return cached->asset;
    return LoadNow(c, path);
}

std::shared_ptr<Asset> AssetStore::LoadNow(const Candidate& c, std::string_view path) {
    // Tested before the job is looked up: the path is in loading_ while its own finish step runs,
    // and loading it again from there would never end.
    if (IsLoading(path)) return nullptr;  // the reader that asked reports the cycle
    auto job = inflight_.count(c.key) ? inflight_[c.key]
                                      : std::make_shared<detail::LoadJob>(this, *c.loader, std::string(path), c.key,
                                                                          c.file, settings_);
    if (!inflight_.count(c.key)) {
        // Entered before Run so that FinishJob treats this job like an asynchronous one and takes
        // it out again.
        inflight_[c.key] = job;
        job->Run();
    } else {
        pool_->Wait(*job);  // an asynchronous load of the same file is under way: finish it now
    }
    std::shared_ptr<Asset> result = FinishJob(*job);
    // Must come after FinishJob: the finish step may load other assets, and each of those loads
    // overwrites this flag.
    lastFailureReported_ = !result && job->ctx.Failed();
    return result;
}

std::shared_ptr<Asset> AssetStore::FinishJob(detail::LoadJob& job) {
    // A synchronous load can finish a job that is still in pending_. Whoever comes second gets the
    // same result, and nothing is logged or completed twice.
    if (job.finished) return job.result;
    job.finished = true;
    // May drop the map's reference to the job, so the caller has to hold one of its own, as
    // LoadNow and BeginFrame do.
    inflight_.erase(job.key);
    AssetLoadContext& ctx = job.ctx;
    if (!ctx.Failed() && job.loader.finish) {
        // Marks the path as being read for as long as the finish step runs, so an asset that needs
        // itself, directly or through others, is noticed in LoadNow. The pop sits after the catch
        // so that it also happens when the loader throws.
        loading_.push_back(job.path);
        try {
            job.result = job.loader.finish(job.decoded, ctx);
        } catch (const std::exception& e) {
            ctx.Fail(std::string("loading failed: ") + e.what());
        }
        loading_.pop_back();
        if (!job.result && !ctx.Failed()) ctx.Fail("the loader made nothing of it");
    }
    // The job may stay in pending_ until the next frame; the decoded data need not.
    job.decoded.reset();
    if (ctx.Failed()) {
        job.result.reset();
        if (!ctx.Reported()) {
            Log::Error(ctx.Message());
            lastReported_ = {ctx.File(), ctx.Place().empty() ? ctx.Problem() : ctx.Problem() + " (at " + ctx.Place() + ")"};
        }
    } else {
        if (job.result->Path().empty()) job.result->SetPath(job.path);
        if (job.result->Name().empty()) job.result->SetName(LastSegment(job.path));
        // Only successes are cached. After a failure the next load reads the file again, so a
        // repaired file is picked up.
        cache_[job.key] = {job.result, false};
    }
    // Failed loads complete their requests too, with no asset, so nobody waits on a request
    // forever.
    for (auto& r : job.requests) r->Complete(job.result);
    job.requests.clear();
    return job.result;
}

// ---------------------------------------------------------------- asynchronous loads

AssetRequestPtr AssetStore::LoadAsync(std::string_view path, const std::type_info& wanted) {
    auto request = std::make_shared<AssetRequest>(std::string(path));
    if (!CheckPath(path)) {
        request->Complete(nullptr);
        return request;
    }
    Candidate c;
    const CacheEntry* cached = nullptr;
    if (!Resolve(path, wanted, c, cached)) {
        request->Complete(nullptr);
        return request;
    }
    if (cached) {
        request->Complete(cached->asset);
        return request;
    }
    // Joins the load under way: two requests for the same file in one frame cause one read, and
    // both receive the same asset.
    if (auto it = inflight_.find(c.key); it != inflight_.end()) {
        it->second->requests.push_back(request);
        return request;
    }
    auto job = std::make_shared<detail::LoadJob>(this, *c.loader, std::string(path), c.key, c.file, settings_);
    job->requests.push_back(request);
    // The job goes into two lists: inflight_ lets later calls find it by key, pending_ lets
    // BeginFrame finish it.
    inflight_[c.key] = job;
    pending_.push_back(job);
    pool_->Submit(job);
    return request;
}

void AssetStore::BeginFrame() {
    // Without threads nothing gets done between frames, so the work has to happen in this call.
    const bool wait = pool_->Threads() == 0 || settings_.completeNextFrame;
    // Copies: finishing one load may load others (a prefab's meshes) and change the lists.
    auto jobs = pending_;
    for (auto& job : jobs) {
        // A synchronous load got to this job first; it is only removed below.
        if (job->finished) continue;
        if (!job->Done()) {
            if (!wait) continue;
            pool_->Wait(*job);
        }
        FinishJob(*job);
    }
    // Removes by the finished flag, so loads that were started during the loop stay for a later
    // frame.
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(), [](auto& j) { return j->finished; }), pending_.end());

    auto reads = pendingData_;
    std::vector<detail::DataJob*> done;
    for (auto& job : reads) {
        if (!job->Done()) {
            if (!wait) continue;
            pool_->Wait(*job);
        }
        FinishData(*job);
        done.push_back(job.get());
    }
    // Goes by the list of reads handled above and not by Done(): a worker may complete another
    // read in between, and removing that one would leave its request open for good.
    pendingData_.erase(std::remove_if(pendingData_.begin(), pendingData_.end(),
                                      [&](auto& j) { return std::find(done.begin(), done.end(), j.get()) != done.end(); }),
                       pendingData_.end());
}

void AssetStore::FinishAll() {
    // Repeats because finishing a load may start new ones; it ends when both lists are empty.
    while (!pending_.empty() || !pendingData_.empty()) {
        for (auto& job : std::vector(pending_)) pool_->Wait(*job);
        for (auto& job : std::vector(pendingData_)) pool_->Wait(*job);
        // The setting is forced on so that BeginFrame waits for jobs added while it runs up to its
        // copy, and then put back.
        const bool keep = settings_.completeNextFrame;
        settings_.completeNextFrame = true;
        BeginFrame();
        settings_.completeNextFrame = keep;
    }
    for (auto& job : releases_) pool_->Wait(*job);
    releases_.clear();
}

void AssetStore::ReleaseInBackground(std::shared_ptr<void> data) {
    // Whatever the worker does with it, the main thread touches only the job's done flag.
    struct ReleaseJob : detail::WorkerTask {
        explicit ReleaseJob(std::shared_ptr<void> d) : data(std::move(d)) {}
        void Run() override { data.reset(); }
        std::shared_ptr<void> data;
    };
    if (!data || pool_->Threads() == 0) return;  // the last holder drops it as it returns
    // Drops the releases that are over, so the list does not grow with each call.
    releases_.erase(std::remove_if(releases_.begin(), releases_.end(), [](auto& j) { return j->Done(); }),
                    releases_.end());
    // The reference moves into the job, so the worker destroys the data only if no one else still
    // holds it.
    auto job = std::make_shared<ReleaseJob>(std::move(data));
    releases_.push_back(job);
    pool_->Submit(std::move(job));
}

// ---------------------------------------------------------------- release

int AssetStore::ReleaseUnused() {
    int released = 0;
    // Example: a prefab that alone uses a mesh. Pass one takes the prefab, as the mesh still has
    // two holders; clearing `doomed` leaves the mesh with the cache only; pass two takes it; pass
    // three finds nothing, and the result is 2.
    for (bool again = true; again;) {
        again = false;
        std::vector<std::shared_ptr<Asset>> doomed;
        for (auto it = cache_.begin(); it != cache_.end();) {
            // A count of 1 means that only the cache holds the asset. Requests and jobs still in
            // pending_ hold theirs as well, so a fresh result is kept.
            if (!it->second.builtin && it->second.asset.use_count() == 1) {
                // Moved out instead of destroyed here, so no asset's destructor runs while the
                // cache is being walked.
                doomed.push_back(std::move(it->second.asset));
                it = cache_.erase(it);
            } else {
                ++it;
            }
        }
        released += static_cast<int>(doomed.size());
        again = !doomed.empty();
        doomed.clear();  // a prefab going may leave the meshes it used unreferenced: look again
    }
    return released;
}

// ---------------------------------------------------------------- data folder

std::string AssetStore::DataAddress(std::string_view relativePath) const {
    return std::string(JAR_PREFIX) + dataRoot_ + std::string(DATA_MARKER) + std::string(relativePath);
}

DataRequestPtr AssetStore::ReadData(std::string_view address) {
    // Holds the printable form, as the address goes into the error texts; the path itself is taken
    // from the original.
    auto request = std::make_shared<DataRequest>(PrintablePath(address));
    std::string_view rel = address;
    if (rel.substr(0, JAR_PREFIX.size()) == JAR_PREFIX) {
        std::string_view location = rel.substr(JAR_PREFIX.size());
        size_t marker = location.find(DATA_MARKER);
        if (marker != std::string_view::npos) {
            // What stands before the marker is not compared with dataRoot_: only the rest counts,
            // and it is read below this store's own data folder.
            rel = location.substr(marker + DATA_MARKER.size());
        } else if (location.size() > dataRoot_.size() && location.substr(0, dataRoot_.size()) == dataRoot_ &&
                   location[dataRoot_.size()] == '/') {
            // The slash has to follow the root directly: with the root "/data", "/data/a.ab" gives
            // "a.ab" while "/database/a.ab" is refused. The size test comes first so that the
            // index is within the text.
            rel = location.substr(dataRoot_.size() + 1);
        } else {
            request->Complete({}, fmt::format("Cannot read {0}: the address is outside the data folder", request->Address()));
            return request;
        }
    }
    // An address without the prefix arrives here whole, as a path relative to the data folder.
    if (auto bad = CheckRelativePath(rel)) {
        request->Complete({}, fmt::format("Cannot read {0}: {1}", request->Address(), *bad));
        return request;
    }
    auto job = std::make_shared<detail::DataJob>(JoinPath(dataRoot_, rel), settings_.maxFileBytes, request);
    pendingData_.push_back(job);
    pool_->Submit(job);
    return request;
}

void AssetStore::FinishData(detail::DataJob& job) {
    // A request is completed once; the job's bytes are moved out and would be empty a second time.
    if (job.request->IsDone()) return;
    job.request->Complete(std::move(job.bytes), std::move(job.error));
}

std::unique_ptr<AssetArchive> AssetStore::OpenArchive(std::string_view relativePath) {
    if (!CheckPath(relativePath)) return nullptr;
    return AssetArchive::Open(JoinPath(dataRoot_, relativePath), settings_, this);
}

// ---------------------------------------------------------------- scenes

void AssetStore::InstallSceneSource(World& world) {
    // Through Current(), not this store: the world may outlive the store.
    world.SetSceneSource([](World& w, Scene& scene) {
        AssetStore* store = AssetStore::Current();
        return store && store->LoadSceneDocument(w, scene.name);
    });
}

std::string AssetStore::SceneFile(const std::string& name) const {
    // "Menu" gives "Scenes/Menu.scene.json" below the resources root.
    return JoinPath(resourcesRoot_, "Scenes/" + name + ".scene.json");
}

bool AssetStore::LoadSceneDocument(World& world, const std::string& name) {
    // False is returned both for a scene without a file and for a broken one; this flag stays
    // false in the first case and becomes true in the second.
    lastFailureReported_ = false;
    const std::string path = "Scenes/" + name;
    if (!CheckPath(path)) {
        lastFailureReported_ = true;
        lastReported_ = {path, "the scene name is refused"};
        return false;
    }
    const std::string file = SceneFile(name);
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return false;
    AssetLoadContext ctx(this, path, file, settings_);
    std::string text, problem;
    // Scene files have the document limit, not the maxFileBytes that LoadJob applies.
    if (!ReadFileWithin(file, settings_.document.maxBytes, text, problem)) {
        Log::Error("{0}: {1}", file, problem);
        lastFailureReported_ = true;
        lastReported_ = {file, problem};
        return false;
    }
    std::optional<Json> doc = PrefabReader::Parse(text, ctx);
    if (doc) {
        // The scene counts as being loaded while it is built, under its path without the
        // extension, as FinishJob does for assets.
        loading_.push_back(path);
        PrefabReader reader(ctx);
        reader.Build(*doc, world);
        loading_.pop_back();
    }
    if (ctx.Failed()) {
        // When the cause was reported elsewhere, lastReported_ is left alone and the scene's own
        // message is not logged.
        if (!ctx.Reported()) {
            Log::Error(ctx.Message());
            lastReported_ = {file, ctx.Place().empty() ? ctx.Problem() : ctx.Problem() + " (at " + ctx.Place() + ")"};
        }
        lastFailureReported_ = true;
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- built-in loaders

void AssetStore::InstallBuiltInLoaders() {
    // Parsing needs only the bytes and is the decode step, which a worker can do; building the
    // prefab may load other assets from the store and is the finish step on the main thread.
    RegisterLoader<Prefab>(
        ".prefab.json",
        [](std::string& bytes, AssetLoadContext& ctx) { return PrefabReader::Parse(bytes, ctx); },
        [](std::optional<Json>& doc, AssetLoadContext& ctx) -> std::shared_ptr<Prefab> {
            if (!doc) return nullptr;
            return PrefabReader::ReadPrefab(*doc, ctx);
        });
    auto text = [](std::string& bytes, AssetLoadContext& ctx) {
        // A second limit after maxFileBytes: a text has to pass both.
        const size_t limit = ctx.Settings().text.maxBytes;
        if (bytes.size() > limit) {
            ctx.Fail(fmt::format("the text is {0} bytes, more than the limit of {1}", bytes.size(), limit));
            bytes.clear();
        }
        return std::move(bytes);
    };
    auto makeText = [](std::string& t, AssetLoadContext&) { return std::make_shared<TextAsset>(std::move(t)); };
    // Both extensions share the same steps. When a path has both files, .json is found first
    // because it is registered first.
    RegisterLoader<TextAsset>(".json", text, makeText);
    RegisterLoader<TextAsset>(".txt", text, makeText);
}

}  // namespace engine
