// The built-in asset store: assets loaded by path without extension from the Resources folder
// ("Prefab/UI/UIGameTitle", "Static/StageInfoList", "Audios/Sound/win"), typed by the file's
// extension; the read-only data folder (level archives, album pictures); scene documents.
//
// Loading
//   auto text = store.Load<TextAsset>("Static/StageInfoList");      // now; none when missing
//   AssetRequestPtr r = store.LoadAsync("Prefab/Character/PlayerObject");
//   ... later frames: if (r->IsDone()) use r->Get<Prefab>();
// A path that names no asset gives none and logs nothing. A path that is empty, absolute, holds
// ".." or a NUL byte is refused with one error. A file that is there but broken gives none and one
// error naming the file and the place.
//
// Asynchronous loads read and decode the file on a worker thread; the asset is finished on the
// main thread at the start of a later frame (BeginFrame), never in the middle of a frame. An asset
// already in the cache is done at once. Requests for the same file share one load.
//
// The cache keeps every loaded asset; ReleaseUnused() drops those that nothing else holds (no
// component field, no request handle, no caller). World::ReleaseUnusedAssets() calls it.
//
// Registering a kind of asset (the renderer, audio and UI modules do this for theirs):
//
//   store.RegisterLoader<Texture>(".png",
//       [](std::string& bytes, AssetLoadContext& ctx) -> Image {        // worker thread
//           Image img = DecodePng(bytes);
//           if (!img.ok) ctx.Fail("not a PNG picture");
//           return img;
//       },
//       [](Image& img, AssetLoadContext& ctx) -> std::shared_ptr<Texture> { // main thread
//           return UploadTexture(img);
//       });
//   store.RegisterLoader<Font>(".ttf", [](std::string& bytes, AssetLoadContext& ctx) {...});  // main thread only
//
// The decode step must not touch the world, the GL context or the store (it may read ctx.Path(),
// ctx.File() and ctx.Settings()). Reporting a problem through ctx.Fail (first one wins) makes the
// load fail with one logged error "<file>: <problem> (at <place>)". Extensions include the dot and
// may have several parts (".prefab.json"); a path is tried with every extension in the order they
// were registered, those of the asked type first. Registering an extension again replaces it.
// The store itself registers ".prefab.json" (Prefab), ".json" and ".txt" (TextAsset). Scene
// documents ("Scenes/<name>.scene.json") are not assets: scene loads read them into the world.
//
// Assets made in code (built-in meshes, a default material) are added with AddBuiltin and are
// found by their path like files; they are never released.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/assets/AssetRequest.h"
#include "engine/assets/AssetSettings.h"
#include "engine/scene/Asset.h"
#include "engine/scene/World.h"

namespace engine {

class AssetStore;
class AssetArchive;

namespace detail {
class WorkerPool;
class WorkerTask;
struct LoadJob;
struct DataJob;
}  // namespace detail

// What a loader knows of the file it loads, and where it reports what is wrong with it.
class AssetLoadContext {
public:
    AssetLoadContext(AssetStore* store, std::string path, std::string file, const AssetSettings& settings)
        : store_(store), path_(std::move(path)), file_(std::move(file)), settings_(&settings) {}

    const std::string& Path() const { return path_; }   // store path, no extension
    const std::string& File() const { return file_; }   // the file, for messages
    const AssetSettings& Settings() const { return *settings_; }
    // The store, for loading what this asset refers to. Main thread (finish step) only.
    AssetStore* Store() const { return store_; }

    // Marks the load failed; the first problem is the one reported. `place` says where in the
    // file ("/root/children/2/components/0/size", "line 3, column 14").
    void Fail(std::string problem, std::string place = {});
    // Fails because something this asset needs failed and has logged its own error already, so
    // this failure logs nothing more (one error per broken file, naming the file at fault).
    void FailAlreadyReported();
    bool Failed() const { return failed_; }
    bool Reported() const { return reported_; }
    const std::string& Problem() const { return problem_; }
    const std::string& Place() const { return place_; }
    // "<file>: <problem> (at <place>)".
    std::string Message() const;

private:
    AssetStore* store_;
    std::string path_, file_;
    const AssetSettings* settings_;
    bool failed_ = false;
    bool reported_ = false;
    std::string problem_, place_;
};

// One kind of asset file.
struct AssetLoader {
    std::string extension;
    std::type_index type = typeid(Asset);
    // Worker thread; null: the bytes themselves are passed on.
    std::function<std::shared_ptr<void>(std::string& bytes, AssetLoadContext& ctx)> decode;
    // Main thread.
    std::function<std::shared_ptr<Asset>(std::shared_ptr<void>& decoded, AssetLoadContext& ctx)> finish;
    // A document naming a missing or broken file of this kind still loads, with the field left
    // empty (pictures and sounds: a screen without its backdrop is still a screen).
    bool optional = false;
};

class AssetStore : public System {
public:
    AssetStore(std::string resourcesRoot, std::string dataRoot, AssetSettings settings = {});
    ~AssetStore() override;
    AssetStore(const AssetStore&) = delete;
    AssetStore& operator=(const AssetStore&) = delete;

    // The store made last and still alive (the application's).
    static AssetStore* Current();

    const std::string& ResourcesRoot() const { return resourcesRoot_; }
    const std::string& DataRoot() const { return dataRoot_; }
    const AssetSettings& Settings() const { return settings_; }

    // ------------------------------------------------------------ kinds of assets
    // Two steps: decode(bytes, ctx) -> D on a worker thread, finish(D&, ctx) -> shared_ptr<T> on the
    // main thread.
    template <typename T, typename Decode, typename Finish>
    void RegisterLoader(std::string extension, Decode decode, Finish finish);
    // One step on the main thread: load(bytes, ctx) -> shared_ptr<T>.
    template <typename T, typename LoadFn>
    void RegisterLoader(std::string extension, LoadFn load);
    void RegisterLoader(AssetLoader loader);
    void UnregisterLoader(std::string_view extension);
    // Marks the kinds registered for `extension` optional in documents (AssetLoader::optional).
    void SetOptional(std::string_view extension, bool optional = true);
    // Whether every loader of assets of `type` is optional (false when none is registered).
    bool IsOptionalKind(const std::type_info& type) const;
    const std::vector<AssetLoader>& Loaders() const { return loaders_; }

    // ------------------------------------------------------------ loading
    template <typename T> std::shared_ptr<T> Load(std::string_view path) {
        return std::dynamic_pointer_cast<T>(Load(path, typeid(T)));
    }
    // `wanted` picks the extensions tried first; the caller checks the type of what comes back.
    std::shared_ptr<Asset> Load(std::string_view path, const std::type_info& wanted = typeid(Asset));
    template <typename T> AssetRequestPtr LoadAsync(std::string_view path) { return LoadAsync(path, typeid(T)); }
    AssetRequestPtr LoadAsync(std::string_view path, const std::type_info& wanted = typeid(Asset));
    // The last Load that gave none did so because of a broken file whose error was logged (rather
    // than because the path names nothing).
    bool LastFailureReported() const { return lastFailureReported_; }
    // The last file whose error the store logged and what was wrong with it (a load that failed
    // because something it needs failed names that, the file at fault).
    struct ReportedFailure {
        std::string file, problem;
    };
    const ReportedFailure& LastReportedFailure() const { return lastReported_; }
    // Whether the asset at `path` is being finished right now (a prefab placed inside itself).
    bool IsLoading(std::string_view path) const;
    int LoadingDepth() const { return static_cast<int>(loading_.size()); }
    // The file a path would load ("" when there is none).
    std::string FindFile(std::string_view path, const std::type_info& wanted = typeid(Asset)) const;

    void AddBuiltin(const std::string& path, std::shared_ptr<Asset> asset);
    // Drops every cached asset that nothing else holds; returns how many went.
    int ReleaseUnused();
    int CachedCount() const { return static_cast<int>(cache_.size()); }
    int PendingCount() const { return static_cast<int>(pending_.size()); }

    // ------------------------------------------------------------ the data folder
    // Reads a file of the data folder in the background. `address` is a relative path
    // ("Album/Level_007.png") or the form "jar:file://" + <data path> + "!assets/" + <relative path>
    // that the album's picture streaming uses (DataAddress builds it).
    DataRequestPtr ReadData(std::string_view address);
    // "jar:file://<data root>!assets/<relative>".
    std::string DataAddress(std::string_view relativePath) const;
    // Opens an archive of the data folder ("Standalone/Level/level_007.ab"). None when the file
    // cannot be opened (nothing logged when it is missing; one error when it is broken or hostile).
    std::unique_ptr<AssetArchive> OpenArchive(std::string_view relativePath);

    // ------------------------------------------------------------ scenes
    // Makes `world` build scenes without a registered builder from "Scenes/<name>.scene.json".
    void InstallSceneSource(World& world);
    // Builds the scene document into the world's active scene. False when there is none or it is
    // broken (LastFailureReported() then tells which).
    bool LoadSceneDocument(World& world, const std::string& name);
    // The file a scene document is read from.
    std::string SceneFile(const std::string& name) const;

    // ------------------------------------------------------------ frame hook
    // Finishes the asynchronous loads and reads whose background part is done.
    void BeginFrame() override;
    // Blocks until every pending load and read is finished, and everything handed to
    // ReleaseInBackground freed (tests, tools, measurements of the heap, shutdown).
    void FinishAll();

    // ------------------------------------------------------------ background release
    // Drops `data` on a worker thread: a level's parsed document takes about as long to free as to
    // parse, and no frame needs to wait for that. Without worker threads it goes here and now. The
    // store finishes its releases before it goes (running ones end; queued ones go on this thread).
    void ReleaseInBackground(std::shared_ptr<void> data);

private:
    struct CacheEntry {
        std::shared_ptr<Asset> asset;
        bool builtin = false;
    };
    struct Candidate {
        const AssetLoader* loader;
        std::string key;   // path + extension
        std::string file;  // on disk
    };

    std::vector<const AssetLoader*> Ordered(const std::type_info& wanted) const;
    bool Resolve(std::string_view path, const std::type_info& wanted, Candidate& out, const CacheEntry*& cached) const;
    bool CheckPath(std::string_view path) const;
    std::shared_ptr<Asset> LoadNow(const Candidate& c, std::string_view path);
    std::shared_ptr<Asset> FinishJob(detail::LoadJob& job);
    void FinishData(detail::DataJob& job);
    void InstallBuiltInLoaders();

    std::string resourcesRoot_, dataRoot_;
    AssetSettings settings_;
    std::vector<AssetLoader> loaders_;
    std::unordered_map<std::string, CacheEntry> cache_;  // by path + extension ("" for built-ins)
    std::unordered_map<std::string, std::shared_ptr<detail::LoadJob>> inflight_;
    std::vector<std::shared_ptr<detail::LoadJob>> pending_;      // in the order they were asked for
    std::vector<std::shared_ptr<detail::DataJob>> pendingData_;
    std::vector<std::string> loading_;                           // paths being finished (nesting, cycles)
    bool lastFailureReported_ = false;
    ReportedFailure lastReported_;
    std::vector<std::shared_ptr<detail::WorkerTask>> releases_;  // handed to the pool, until done
    std::unique_ptr<detail::WorkerPool> pool_;
    AssetStore* previous_ = nullptr;
};

// ---------------------------------------------------------------- registration templates

template <typename T, typename Decode, typename Finish>
void AssetStore::RegisterLoader(std::string extension, Decode decode, Finish finish) {
    using D = std::decay_t<std::invoke_result_t<Decode&, std::string&, AssetLoadContext&>>;
    AssetLoader l;
    l.extension = std::move(extension);
    l.type = typeid(T);
    l.decode = [decode](std::string& bytes, AssetLoadContext& ctx) -> std::shared_ptr<void> {
        return std::make_shared<D>(decode(bytes, ctx));
    };
    l.finish = [finish](std::shared_ptr<void>& decoded, AssetLoadContext& ctx) -> std::shared_ptr<Asset> {
        std::shared_ptr<T> made = finish(*static_cast<D*>(decoded.get()), ctx);
        return made;
    };
    RegisterLoader(std::move(l));
}

template <typename T, typename LoadFn>
void AssetStore::RegisterLoader(std::string extension, LoadFn load) {
    AssetLoader l;
    l.extension = std::move(extension);
    l.type = typeid(T);
    l.finish = [load](std::shared_ptr<void>& decoded, AssetLoadContext& ctx) -> std::shared_ptr<Asset> {
        std::shared_ptr<T> made = load(*static_cast<std::string*>(decoded.get()), ctx);
        return made;
    };
    RegisterLoader(std::move(l));
}

}  // namespace engine
