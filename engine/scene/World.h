// The world: every scene object, the loaded scenes, the routines, the registered systems and the
// frame loop. One world runs at a time (World::Current()); tests make their own.
//
// A frame (Step), in order:
//   1. systems' BeginFrame (input and window events)
//   2. fixed steps while the accumulator holds one: OnFixedUpdate, systems' FixedStep (physics and its
//      trigger and contact callbacks)
//   3. OnUpdate, then routines waiting for the next frame, a time, a condition or another routine
//   4. OnLateUpdate, then systems' AfterUpdate
//   5. systems' Render; routines waiting for the end of the frame; deferred destruction; scene loads
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/RoutineScheduler.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/detail/IdTable.h"

namespace engine {

struct Scene {
    std::string name;
    int handle = 0;
    bool persistent = false;  // the scene of objects that survive scene loads
};

// Engine services driven by the frame loop (input, physics, audio, rendering, UI).
class System {
public:
    virtual ~System() = default;
    virtual void BeginFrame() {}
    virtual void FixedStep(float dt) {}
    virtual void AfterUpdate() {}
    virtual void Render() {}
    virtual void EndFrame() {}
};

struct WorldCounters {
    int objects = 0;
    int components = 0;
    int updating = 0;      // components whose frame update is called
    int routines = 0;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static World* CurrentOrNull();
    void MakeCurrent();

    // ------------------------------------------------------------ objects
    SceneObject* CreateObject(std::string name, Transform* parent = nullptr);
    // Deferred to the end of the frame (or `delaySeconds` of game time later).
    void Destroy(SceneObject* object, float delaySeconds = 0.0f);
    void Destroy(Component* component);
    // Now. Safe inside callbacks: lists being walked skip what is gone.
    void DestroyImmediate(SceneObject* object);
    void DestroyImmediate(Component* component);
    // Deep copy of an object tree with its components; references inside the tree point at the copies.
    SceneObject* Clone(const SceneObject& source, Transform* parent = nullptr, bool worldPositionStays = false);
    // Marks a root object (or the root of `object`) to survive scene loads.
    void SurviveSceneLoads(SceneObject* object);

    SceneObject* FindObject(InstanceId id) const;
    Component* FindComponent(InstanceId id) const;
    // First active object with the name, or with the "/"-separated path from a root.
    SceneObject* Find(std::string_view nameOrPath) const;
    std::vector<SceneObject*> FindObjectsWithTag(std::string_view tag) const;
    SceneObject* FindWithTag(std::string_view tag) const;
    // First active and enabled component of the type in the loaded scenes, in hierarchy order.
    template <typename T> T* FindFirstActive() const;
    template <typename T> std::vector<T*> FindAll(bool includeInactive = false) const;
    const std::vector<SceneObject*>& Roots() const { return roots_; }

    // Objects and components built inside a batch get their creation hooks only when the outermost
    // batch closes, so every hook sees the complete tree (cloning and prefab reading use this).
    class Batch {
    public:
        explicit Batch(World& w);
        ~Batch();
    private:
        World& world_;
    };

    // Creation hooks held back for a tree built over several frames (the assets' PrefabBuild).
    // While a hold captures, components added to its world get no hooks; its owner runs them later
    // a slice at a time, as a batch does when it closes: every creation hook first, in the order
    // the components were added, then the enabling of those whose objects are active. Components
    // destroyed meanwhile are skipped. A hold dropped before it ran everything leaves the rest
    // without hooks (its owner destroys that tree).
    class HookHold {
    public:
        explicit HookHold(World& world) : world_(world) {}
        ~HookHold();
        HookHold(const HookHold&) = delete;
        HookHold& operator=(const HookHold&) = delete;
        void Capture(bool on);
        // Runs held hooks until `deadline`; true when none are left.
        bool Run(std::chrono::steady_clock::time_point deadline);
        size_t Held() const { return ids_.size(); }
        // Hooks run so far, creation and enabling each counted (Held() * 2 when done).
        size_t Ran() const { return created_ + enabled_; }

    private:
        friend class World;
        World& world_;
        std::vector<InstanceId> ids_;
        size_t created_ = 0, enabled_ = 0;
        bool capturing_ = false;
    };

    // ------------------------------------------------------------ scenes
    using SceneBuilder = std::function<bool(World&, Scene&)>;
    void RegisterScene(const std::string& name, SceneBuilder builder);
    // Fallback for names without a registered builder (the assets layer reads scene documents).
    void SetSceneSource(SceneBuilder source);
    // Carried out at the end of this frame: objects of the loaded scenes are destroyed (except those
    // that survive loads) and the named scene is built.
    void LoadScene(const std::string& name);
    // Carried out now (boot and tests). False when the scene is unknown.
    bool LoadSceneNow(const std::string& name);
    const Scene* ActiveScene() const { return active_; }
    const std::string& ActiveSceneName() const;

    // ------------------------------------------------------------ frame loop
    void AddSystem(System* system);     // not owned; called in the order added
    void RemoveSystem(System* system);
    // Runs one frame of `realSeconds` (clamped to the clock's maximum step for game time).
    void Step(double realSeconds);
    Clock& GetClock() { return clock_; }
    const Clock& GetClock() const { return clock_; }
    RoutineScheduler& Routines() { return routines_; }
    WorldCounters Counters() const;
    // Frees the memory of what was torn down, which otherwise lasts until the end of the frame. For
    // a world without frames of its own (prefab templates); nothing may still point into it.
    void FreeTornDown();
    // Ends the frame loop of the application at the end of this frame.
    void RequestQuit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }
    // Called once when the application is quitting, before the world is torn down.
    std::vector<std::function<void()>> onQuit;

    // Asks the asset layer to release every asset that nothing references any more.
    static void SetUnusedAssetReleaser(std::function<void()> release);
    static void ReleaseUnusedAssets();

    // ------------------------------------------------------------ internals for scene types
    void ComponentAdded(Component* c);
    void RefreshActive(SceneObject* root);
    void SetComponentEnabled(Component* c, bool enabled);

private:
    friend class SceneObject;
    friend class Transform;

    void EnableComponent(Component* c);
    void DisableComponent(Component* c);
    void CreateComponent(Component* c);
    void RunPendingStarts();
    void RunFixedSteps();
    void CollectSubtree(SceneObject* o, std::vector<SceneObject*>& out) const;
    void TearDown(SceneObject* o);
    void RunDeferredDestruction();
    void RunPendingSceneLoad();
    void Compact();
    void RemoveFromRoots(SceneObject* o);
    bool BuildScene(const std::string& name);
    void UnloadScenes();

    Clock clock_;
    double accumulator_ = 0;
    RoutineScheduler routines_;

    std::vector<std::unique_ptr<SceneObject>> objects_;
    // Objects and components by id in one table; a component's entry is marked in its lowest bit.
    detail::IdTable byId_;
    size_t componentCount_ = 0;
    SceneObject* ObjectById(InstanceId id) const;
    Component* ComponentById(InstanceId id) const;
    std::vector<SceneObject*> roots_;

    std::vector<Component*> updateList_, fixedList_, lateList_;
    bool listsDirty_ = false;
    std::vector<InstanceId> pendingStart_;
    std::vector<InstanceId> batchCreated_;
    int batchDepth_ = 0;
    HookHold* hold_ = nullptr;  // capturing now

    struct PendingDestroy {
        InstanceId id;
        bool isComponent;
        double at;  // game time
    };
    std::vector<PendingDestroy> pendingDestroy_;

    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* active_ = nullptr;
    Scene* persistent_ = nullptr;
    std::unordered_map<std::string, SceneBuilder> sceneBuilders_;
    SceneBuilder sceneSource_;
    std::string pendingScene_;
    int nextSceneHandle_ = 1;

    std::vector<System*> systems_;
    bool quitRequested_ = false;
    World* previous_ = nullptr;

    // Objects and components torn down this frame keep their memory until the frame ends, so
    // callers holding a pointer inside a callback never touch freed memory. The world owns them:
    // they go with it, never after it.
    struct Graveyard {
        std::vector<std::unique_ptr<SceneObject>> objects;
        std::vector<std::unique_ptr<Component>> components;
        bool Empty() const { return objects.empty() && components.empty(); }
    };
    Graveyard grave_;
};

template <typename T> T* World::FindFirstActive() const {
    for (SceneObject* r : roots_) {
        if (!r->ActiveInHierarchy()) continue;
        std::vector<T*> found;
        r->GetComponentsInChildren(found, false);
        for (T* c : found)
            if (c->IsEnabled()) return c;
    }
    return nullptr;
}

template <typename T> std::vector<T*> World::FindAll(bool includeInactive) const {
    std::vector<T*> out;
    for (SceneObject* r : roots_) r->GetComponentsInChildren(out, includeInactive);
    return out;
}

// Destroys an object at the end of the frame (the usual way game code removes things).
inline void Destroy(SceneObject* object, float delaySeconds = 0.0f) { World::Current().Destroy(object, delaySeconds); }

}  // namespace engine
