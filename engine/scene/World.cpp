#include "engine/scene/World.h"

#include <algorithm>
#include <typeindex>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/scene/Reflection.h"

namespace engine {

namespace {
World* g_current = nullptr;
// Which update hooks a component type leaves to the base (so the world need not call them): learnt
// from the first of its components that ran the base hook, and applied to the type's later ones,
// which then never join those dispatch lists. A hook's override is a property of the type.
struct HookSkips {
    bool update = false, fixed = false, late = false, start = false;
};
// Keyed by the address of the type's record (one per type in this program): every component
// enabled looks here, and hashing type names costs more than a level's worth of enabling. Never
// destroyed, so a world that outlives main (one held by something static) still finds it.
std::unordered_map<const std::type_info*, HookSkips>& KnownSkips() {
    static auto* skips = new std::unordered_map<const std::type_info*, HookSkips>;
    return *skips;
}
size_t g_skipsLearnt = 0;  // how many times a skip was learnt (the cache below is older when less)
void LearnSkip(const std::type_info& type, bool HookSkips::*hook) {
    KnownSkips()[&type].*hook = true;
    ++g_skipsLearnt;
}
// The skips of a type as far as they are known (none when nothing is), through a small cache in
// front of the map: a level enables its blocks' few types over and over.
HookSkips SkipsOf(const std::type_info& type) {
    struct Entry {
        const std::type_info* type = nullptr;
        HookSkips skips;
        size_t learnt = 0;  // g_skipsLearnt when cached
    };
    static Entry cache[64];
    Entry& e = cache[(reinterpret_cast<uintptr_t>(&type) >> 4) & 63];
    auto& known = KnownSkips();
    if (e.type == &type && e.learnt == g_skipsLearnt) return e.skips;
    auto it = known.find(&type);
    e = {&type, it != known.end() ? it->second : HookSkips{}, g_skipsLearnt};
    return e.skips;
}
// Lists that grew for a burst (a level's blocks on their first frame) give their room back.
template <typename T> void ShrinkIfSparse(std::vector<T>& list) {
    if (list.capacity() > 1024 && list.size() < list.capacity() / 4) list.shrink_to_fit();
}
std::function<void()>& AssetReleaser() {
    static auto* f = new std::function<void()>;  // never destroyed, like the skips above
    return *f;
}
}  // namespace

World::World() {
    // Remembered so that worlds can be nested: the destructor makes it current again.
    previous_ = g_current;
    g_current = this;
    auto persistent = std::make_unique<Scene>();
    persistent->name = "DontDestroyOnLoad";
    persistent->handle = -1;
    persistent->persistent = true;
    // A plain pointer to a scene that scenes_ owns; UnloadScenes keeps this one.
    persistent_ = persistent.get();
    scenes_.push_back(std::move(persistent));
    auto first = std::make_unique<Scene>();
    first->name = "Untitled";
    first->handle = nextSceneHandle_++;
    active_ = first.get();
    scenes_.push_back(std::move(first));
}

World::~World() {
    // Tear everything down with the hooks, newest roots first.
    routines_.Clear();
    while (!roots_.empty()) DestroyImmediate(roots_.back());
    routines_.Clear();
    // The torn-down memory goes while the rest of the world still stands: what those objects'
    // destructors release (a prefab of this world's templates, say) may tear down more here.
    FreeTornDown();
    if (g_current == this) g_current = previous_;
}

World& World::Current() {
    WB_ASSERT(g_current, "create an engine::World first (the application makes one; tests make their own)");
    return *g_current;
}

World* World::CurrentOrNull() { return g_current; }

void World::MakeCurrent() { g_current = this; }

void World::SetUnusedAssetReleaser(std::function<void()> release) { AssetReleaser() = std::move(release); }

void World::ReleaseUnusedAssets() {
    if (AssetReleaser()) AssetReleaser()();
}

// ---------------------------------------------------------------- objects

SceneObject* World::CreateObject(std::string name, Transform* parent) {
    // While the parent's hooks still run it is registered, and a child made then is accepted:
    // TearDown finds it on its next pass.
    if (parent && parent->owner_->tearingDown_ && !ObjectById(parent->owner_->id_)) {
        // The parent is gone already (its memory lasts until the end of the frame): make a root.
        Log::Warning("'{0}' was made without its parent '{1}', which has been destroyed", name, parent->owner_->Name());
        parent = nullptr;
    }
    auto owned = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject* o = owned.get();
    // The index must match the place in objects_, as TearDown uses it to remove the object without
    // a search.
    o->registryIndex_ = static_cast<int>(objects_.size());
    objects_.push_back(std::move(owned));
    byId_.Set(o->id_, o);
    o->scene_ = active_;
    if (parent) {
        o->transform_.parent_ = parent;
        parent->children_.push_back(&o->transform_);
        // Set directly: the object has no components yet, so there are no hooks to run.
        o->activeInHierarchy_ = parent->owner_->activeInHierarchy_;
    } else {
        roots_.push_back(o);
    }
    return o;
}

void World::RemoveFromRoots(SceneObject* o) {
    auto it = std::find(roots_.begin(), roots_.end(), o);
    if (it != roots_.end()) roots_.erase(it);
}

// Marks the root, because unloading decides by roots. Asking for a child therefore keeps its whole
// tree.
void World::SurviveSceneLoads(SceneObject* object) {
    if (!object) return;
    SceneObject& root = object->transform_.Root()->Owner();
    root.scene_ = persistent_;
    root.survivesLoads_ = true;
}

// Objects are stored as plain pointers and components with the low bit set, which alignment leaves
// free. A component's id gives null here.
SceneObject* World::ObjectById(InstanceId id) const {
    const auto bits = reinterpret_cast<uintptr_t>(byId_.Find(id));
    return bits & 1 ? nullptr : reinterpret_cast<SceneObject*>(bits);
}

Component* World::ComponentById(InstanceId id) const {
    const auto bits = reinterpret_cast<uintptr_t>(byId_.Find(id));
    return bits & 1 ? reinterpret_cast<Component*>(bits & ~uintptr_t(1)) : nullptr;
}

// Hides objects waiting for destruction. Code that tears them down uses ObjectById, which still
// finds them.
SceneObject* World::FindObject(InstanceId id) const {
    SceneObject* o = ObjectById(id);
    return !o || o->destroyPending_ ? nullptr : o;
}

Component* World::FindComponent(InstanceId id) const {
    Component* c = ComponentById(id);
    return !c || c->destroyed_ ? nullptr : c;
}

SceneObject* World::Find(std::string_view nameOrPath) const {
    if (nameOrPath.empty()) return nullptr;
    size_t slash = nameOrPath.find('/');
    if (slash != std::string_view::npos) {
        std::string_view rootName = nameOrPath.substr(0, slash);
        // Several roots may share the name: when one has no active match below it, the next is
        // tried.
        for (SceneObject* r : roots_)
            if (r->ActiveInHierarchy() && r->Name() == rootName)
                if (Transform* t = r->GetTransform().Find(nameOrPath.substr(slash + 1)))
                    if (t->Owner().ActiveInHierarchy()) return &t->Owner();
        return nullptr;
    }
    std::vector<SceneObject*> stack;
    // Roots in their order, each parent before its children, so the first match in tree order
    // wins.
    for (SceneObject* r : roots_) {
        stack.clear();
        CollectSubtree(r, stack);
        for (SceneObject* o : stack)
            if (o->ActiveInHierarchy() && !o->destroyPending_ && o->Name() == nameOrPath) return o;
    }
    return nullptr;
}

std::vector<SceneObject*> World::FindObjectsWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out, all;
    for (SceneObject* r : roots_) CollectSubtree(r, all);
    for (SceneObject* o : all)
        if (o->ActiveInHierarchy() && !o->destroyPending_ && *o->tag_ == tag) out.push_back(o);
    return out;
}

// Gathers every match and takes the first, so it costs as much as asking for all.
SceneObject* World::FindWithTag(std::string_view tag) const {
    auto v = FindObjectsWithTag(tag);
    return v.empty() ? nullptr : v.front();
}

// Puts each parent before its children, which RefreshActive relies on. Inactive objects are
// included.
void World::CollectSubtree(SceneObject* o, std::vector<SceneObject*>& out) const {
    out.push_back(o);
    for (Transform* c : o->transform_.children_) CollectSubtree(c->owner_, out);
}

// ---------------------------------------------------------------- components

World::Batch::Batch(World& w) : world_(w) { ++world_.batchDepth_; }

World::Batch::~Batch() {
    // Only the outermost batch runs the hooks; inner ones just lower the count.
    if (--world_.batchDepth_ > 0) return;
    std::vector<InstanceId> created;
    // Taken out first, because a hook may open a batch of its own and fill the list again.
    created.swap(world_.batchCreated_);
    // All OnCreate hooks run before the first OnEnable of the batch, so enabling can count on the
    // others being created. The ids are looked up each time because a hook may have destroyed a
    // later component.
    for (InstanceId id : created)
        if (Component* c = world_.FindComponent(id)) world_.CreateComponent(c);
    for (InstanceId id : created)
        if (Component* c = world_.FindComponent(id))
            if (c->created_ && c->enabled_ && !c->live_ && c->owner_->activeInHierarchy_) world_.EnableComponent(c);
}

World::HookHold::~HookHold() { Capture(false); }

void World::HookHold::Capture(bool on) {
    if (on == capturing_) return;
    // A second hold doesn't capture; new components keep going to the first.
    if (on && world_.hold_) return;  // one hold captures at a time
    capturing_ = on;
    world_.hold_ = on ? this : nullptr;
}

// Can be called again after false: created_ and enabled_ remember how far each pass came. True
// means that both passes reached the end of the list.
bool World::HookHold::Run(std::chrono::steady_clock::time_point deadline) {
    // The clock is read every few hooks: reading it costs more than a small hook.
    int sinceLook = 0;
    auto late = [&] {
        // The count starts at 0 in each call, so even with the deadline passed a call gets through
        // up to 32 entries and the work moves on.
        if (++sinceLook < 32) return false;
        sinceLook = 0;
        return std::chrono::steady_clock::now() >= deadline;
    };
    // The size is read each round, since a hook may add components that this hold captures too.
    while (created_ < ids_.size()) {
        if (Component* c = world_.FindComponent(ids_[created_])) world_.CreateComponent(c);
        ++created_;
        if (late()) return false;
    }
    while (enabled_ < ids_.size()) {
        if (Component* c = world_.FindComponent(ids_[enabled_]))
            if (c->created_ && c->enabled_ && !c->live_ && c->owner_->activeInHierarchy_) world_.EnableComponent(c);
        ++enabled_;
        if (late()) return false;
    }
    return true;
}

void World::ComponentAdded(Component* c) {
    // Counted only when the id isn't registered as a component yet, so a repeated id isn't counted
    // twice.
    if (!ComponentById(c->id_)) ++componentCount_;
    byId_.Set(c->id_, reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(c) | 1));
    // A hold comes before a batch: its hooks wait for Run even when a batch ends earlier.
    if (hold_) {
        hold_->ids_.push_back(c->id_);
        return;
    }
    if (batchDepth_ > 0) {
        batchCreated_.push_back(c->id_);
        return;
    }
    CreateComponent(c);
    // OnCreate may have destroyed or disabled the component, or switched its object off. A
    // destroyed one can still be read, as its memory is in the graveyard.
    if (!c->destroyed_ && c->enabled_ && !c->live_ && c->owner_->activeInHierarchy_) EnableComponent(c);
}

void World::CreateComponent(Component* c) {
    if (c->created_ || c->destroyed_) return;
    // Set before the hook, so a call from inside it can't create the component twice.
    c->created_ = true;
    c->OnCreate();
}

// Joins the dispatch lists and the start queue first and calls OnEnable last, so a hook that
// disables its own component finds everything in place to be undone.
void World::EnableComponent(Component* c) {
    c->live_ = true;
    const HookSkips known = SkipsOf(typeid(*c));
    // A skip is only ever added here, so one the component has set for itself stays.
    c->skipUpdate_ = c->skipUpdate_ || known.update;
    c->skipFixedUpdate_ = c->skipFixedUpdate_ || known.fixed;
    c->skipLateUpdate_ = c->skipLateUpdate_ || known.late;
    if (!c->skipUpdate_) {
        // The slot is the component's index in the list, which lets DisableComponent clear it
        // without a search.
        c->updateSlot_ = static_cast<int>(updateList_.size());
        updateList_.push_back(c);
    }
    if (!c->skipFixedUpdate_) {
        c->fixedSlot_ = static_cast<int>(fixedList_.size());
        fixedList_.push_back(c);
    }
    if (!c->skipLateUpdate_) {
        c->lateSlot_ = static_cast<int>(lateList_.size());
        lateList_.push_back(c);
    }
    // A component starts once in its life, so enabling it again later queues nothing. An id queued
    // twice before its start does no harm, as RunPendingStarts checks the flag.
    if (!c->started_) {
        // Nothing to start and nothing to update (most of a level's block parts): started now,
        // which no hook can tell from starting it before its first frame.
        if (known.start && c->skipUpdate_ && c->skipFixedUpdate_ && c->skipLateUpdate_) c->started_ = true;
        else pendingStart_.push_back(c->id_);
    }
    c->OnEnable();
}

void World::DisableComponent(Component* c) {
    c->live_ = false;
    // Cleared rather than erased: a dispatch loop may be walking the list by index, and erasing
    // would shift the entries it has yet to reach.
    if (c->updateSlot_ >= 0) updateList_[c->updateSlot_] = nullptr;
    if (c->fixedSlot_ >= 0) fixedList_[c->fixedSlot_] = nullptr;
    if (c->lateSlot_ >= 0) lateList_[c->lateSlot_] = nullptr;
    c->updateSlot_ = c->fixedSlot_ = c->lateSlot_ = -1;
    listsDirty_ = true;
    c->OnDisable();
}

void World::SetComponentEnabled(Component* c, bool enabled) {
    // Before creation the flag alone counts; the batch or hold reads it when it gets to the
    // component. Routines keep running when a component is disabled this way, unlike when its
    // object is deactivated.
    if (!c->created_ || c->destroyed_) return;
    if (enabled && !c->live_ && c->owner_->activeInHierarchy_) EnableComponent(c);
    if (!enabled && c->live_) DisableComponent(c);
}

void World::RefreshActive(SceneObject* root) {
    // First settle the flags of the whole subtree, then run the hooks: a hook that changes the
    // tree again sees consistent flags, and components it removed are skipped.
    std::vector<SceneObject*> subtree;
    CollectSubtree(root, subtree);
    std::vector<InstanceId> toEnable, toDisable;
    for (SceneObject* o : subtree) {
        Transform* p = o->transform_.parent_;
        // The parent's flag is already settled, since the list has parents first. With an inactive
        // parent, an object whose own flag is on still comes out inactive.
        bool now = o->activeSelf_ && (!p || p->owner_->activeInHierarchy_);
        if (now == o->activeInHierarchy_) continue;
        o->activeInHierarchy_ = now;
        // Ids and not pointers, because hooks may destroy components before their turn.
        for (auto& c : o->components_) (now ? toEnable : toDisable).push_back(c->id_);
    }
    for (InstanceId id : toDisable) {
        Component* c = FindComponent(id);
        // An earlier hook may have switched the object back on, and then nothing is to be
        // disabled.
        if (!c || !c->live_ || c->owner_->activeInHierarchy_) continue;
        routines_.StopAll(c);
        DisableComponent(c);
    }
    for (InstanceId id : toEnable) {
        Component* c = FindComponent(id);
        if (!c || c->live_ || !c->created_ || !c->enabled_ || !c->owner_->activeInHierarchy_) continue;
        EnableComponent(c);
    }
}

// ---------------------------------------------------------------- destruction

void World::Destroy(SceneObject* object, float delaySeconds) {
    if (!object || object->destroyPending_) return;
    // With a delay the object stays usable and can be found until it is due; without one it counts
    // as destroyed from now on, though its hooks run at the end of the frame.
    if (delaySeconds <= 0.0f) object->destroyPending_ = true;
    // Due in game time: asked at 10 with a delay of 2, it goes at the end of the first frame that
    // reaches 12. A time scale of 0 holds it back.
    pendingDestroy_.push_back({object->id_, false, clock_.time + std::max(0.0f, delaySeconds)});
}

void World::Destroy(Component* component) {
    if (!component || component->destroyed_) return;
    // The component isn't marked yet and gets its hooks until the frame ends. Queued twice, the
    // second entry finds nothing.
    pendingDestroy_.push_back({component->id_, true, clock_.time});
}

void World::DestroyImmediate(Component* c) {
    if (!c || c->destroyed_) return;
    if (c->live_) {
        routines_.StopAll(c);
        DisableComponent(c);
    }
    routines_.StopAll(c);
    c->destroyed_ = true;
    if (c->created_) c->OnDestroy();
    if (ComponentById(c->id_) == c) {
        byId_.Erase(c->id_);
        --componentCount_;
    }
    auto& list = c->owner_->components_;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == c) {
            grave_.components.push_back(std::move(*it));
            list.erase(it);
            break;
        }
}

void World::DestroyImmediate(SceneObject* object) {
    // An object that is no longer registered has been torn down before.
    if (!object || ObjectById(object->id_) != object) return;
    TearDown(object);
}

void World::TearDown(SceneObject* root) {
    // Hooks may change the dying tree (add components, make children under it): repeat the passes
    // until one runs no hook, so nothing made meanwhile is left registered under a freed parent.
    // Moving objects out of a dying tree is refused (Transform::SetParent).
    std::vector<SceneObject*> subtree;
    for (int pass = 0; pass < 64; ++pass) {
        subtree.clear();
        CollectSubtree(root, subtree);
        for (SceneObject* o : subtree) o->destroyPending_ = o->tearingDown_ = true;
        bool ranHooks = false;
        for (SceneObject* o : subtree)
            for (size_t i = 0; i < o->components_.size(); ++i) {
                Component* c = o->components_[i].get();
                if (!c->live_) continue;
                ranHooks = true;
                routines_.StopAll(c);
                DisableComponent(c);
            }
        for (SceneObject* o : subtree)
            for (size_t i = 0; i < o->components_.size(); ++i) {
                Component* c = o->components_[i].get();
                routines_.StopAll(c);
                if (c->destroyed_) continue;
                c->destroyed_ = true;
                if (c->created_) {
                    ranHooks = true;
                    c->OnDestroy();
                }
            }
        if (!ranHooks) break;
    }
    root->transform_.DetachFromParent();
    for (SceneObject* o : subtree) {
        for (auto& c : o->components_)
            if (ComponentById(c->id_) == c.get()) {
                byId_.Erase(c->id_);
                --componentCount_;
            }
        if (ObjectById(o->id_) == o) byId_.Erase(o->id_);
        int idx = o->registryIndex_;
        if (idx >= 0 && idx < static_cast<int>(objects_.size()) && objects_[idx].get() == o) {
            grave_.objects.push_back(std::move(objects_[idx]));
            if (idx != static_cast<int>(objects_.size()) - 1) {
                objects_[idx] = std::move(objects_.back());
                objects_[idx]->registryIndex_ = idx;
            }
            objects_.pop_back();
        }
        o->registryIndex_ = -1;
    }
}

void World::RunDeferredDestruction() {
    if (pendingDestroy_.empty()) return;
    std::vector<PendingDestroy> due, later;
    // The small margin keeps rounding in the summed time from delaying an entry by a frame.
    for (auto& p : pendingDestroy_) (p.at <= clock_.time + 1e-9 ? due : later).push_back(p);
    // Stored before any hook runs, so what the hooks queue is added to it and waits for the next
    // frame.
    pendingDestroy_ = std::move(later);
    for (auto& p : due) {
        if (p.isComponent) {
            if (Component* c = ComponentById(p.id)) DestroyImmediate(c);
        } else {
            // ObjectById is used because FindObject hides exactly the objects that are marked for
            // destruction.
            if (SceneObject* o = ObjectById(p.id)) TearDown(o);
        }
    }
}

// ---------------------------------------------------------------- frame loop

void World::AddSystem(System* system) {
    // Adding a system twice has no effect. Systems are called in the order they were added and
    // aren't owned, so they must be removed before they go.
    if (std::find(systems_.begin(), systems_.end(), system) == systems_.end()) systems_.push_back(system);
}

void World::RemoveSystem(System* system) { systems_.erase(std::remove(systems_.begin(), systems_.end(), system), systems_.end()); }

void World::RunPendingStarts() {
    // OnStart may enable more components, which start in the next round. What is left after 16
    // rounds waits for the next call.
    for (int guard = 0; guard < 16 && !pendingStart_.empty(); ++guard) {
        std::vector<InstanceId> ids;
        ids.swap(pendingStart_);
        for (InstanceId id : ids) {
            Component* c = FindComponent(id);
            // A component that was disabled meanwhile is dropped here; enabling it queues it
            // again.
            if (!c || c->started_ || !c->live_) continue;
            c->started_ = true;
            const std::type_info& type = typeid(*c);
            // Cleared before each start, so that afterwards it speaks for this component alone.
            Component::baseStartRan_ = false;
            c->OnStart();
            if (Component::baseStartRan_ && !SkipsOf(type).start) LearnSkip(type, &HookSkips::start);
        }
    }
}

void World::RunFixedSteps() {
    // Time left over from earlier frames is carried on: with a step of 0.02, a frame of 0.05 runs
    // two steps and leaves 0.01.
    accumulator_ += std::min<double>(clock_.unscaledDeltaTime, clock_.maximumDeltaTime) * clock_.timeScale;
    const double step = clock_.fixedDeltaTime;
    // The margin lets a step run that rounding has left a hair short.
    while (accumulator_ + 1e-9 >= step) {
        accumulator_ -= step;
        clock_.fixedTime += step;
        clock_.inFixedStep = true;
        // Taken once per step: a component enabled during the loop joins at the end and has its
        // first turn in a later step.
        size_t n = fixedList_.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = fixedList_[i];
            if (!c || !c->started_) continue;
            c->OnFixedUpdate();
            // The hook may have disabled its component or moved it to another slot; the entry is
            // cleared only if it is still this one.
            if (c->skipFixedUpdate_ && c->fixedSlot_ == static_cast<int>(i)) {
                LearnSkip(typeid(*c), &HookSkips::fixed);
                fixedList_[i] = nullptr;
                c->fixedSlot_ = -1;
                listsDirty_ = true;
            }
        }
        for (size_t s = 0; s < systems_.size(); ++s) systems_[s]->FixedStep(static_cast<float>(step));
        clock_.inFixedStep = false;
        // Components made in this step are started before the next one.
        RunPendingStarts();
    }
}

// Called at the end of the frame, since the dispatch loops rely on slots staying put.
void World::Compact() {
    if (!listsDirty_) return;
    listsDirty_ = false;
    auto compact = [](std::vector<Component*>& list, int Component::*slot) {
        size_t w = 0;
        for (size_t r = 0; r < list.size(); ++r)
            if (Component* c = list[r]) {
                c->*slot = static_cast<int>(w);
                // The write position is never ahead of the read position, so the list is packed in
                // place and keeps its order.
                list[w++] = c;
            }
        list.resize(w);
        ShrinkIfSparse(list);
    };
    compact(updateList_, &Component::updateSlot_);
    compact(fixedList_, &Component::fixedSlot_);
    compact(lateList_, &Component::lateSlot_);
}

void World::Step(double realSeconds) {
    World* previous = g_current;
    g_current = this;
    if (realSeconds < 0) realSeconds = 0;
    clock_.frameCount++;
    const double unscaled = std::min<double>(realSeconds, clock_.maximumDeltaTime);
    clock_.unscaledDeltaTime = static_cast<float>(unscaled);
    clock_.deltaTime = static_cast<float>(unscaled * clock_.timeScale);
    clock_.realtime += realSeconds;
    clock_.unscaledTime += unscaled;
    clock_.time += unscaled * clock_.timeScale;

    for (size_t s = 0; s < systems_.size(); ++s) systems_[s]->BeginFrame();
    RunPendingStarts();
    RunFixedSteps();
    RunPendingStarts();

    size_t n = updateList_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = updateList_[i];
        if (!c || !c->started_) continue;
        c->OnUpdate();
        if (c->skipUpdate_ && c->updateSlot_ == static_cast<int>(i)) {
            LearnSkip(typeid(*c), &HookSkips::update);
            updateList_[i] = nullptr;
            c->updateSlot_ = -1;
            listsDirty_ = true;
        }
    }
    routines_.ResumeFrame(clock_);

    n = lateList_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = lateList_[i];
        if (!c || !c->started_) continue;
        c->OnLateUpdate();
        if (c->skipLateUpdate_ && c->lateSlot_ == static_cast<int>(i)) {
            LearnSkip(typeid(*c), &HookSkips::late);
            lateList_[i] = nullptr;
            c->lateSlot_ = -1;
            listsDirty_ = true;
        }
    }
    for (size_t s = 0; s < systems_.size(); ++s) systems_[s]->AfterUpdate();

    for (size_t s = 0; s < systems_.size(); ++s) systems_[s]->Render();
    routines_.ResumeEndOfFrame(clock_);
    for (size_t s = 0; s < systems_.size(); ++s) systems_[s]->EndFrame();

    RunDeferredDestruction();
    RunPendingSceneLoad();
    Compact();
    FreeTornDown();
    g_current = previous ? previous : this;
}

void World::FreeTornDown() {
    // Destructors may tear down more of this world meanwhile: each round frees what the one before
    // left, and nothing is added to a list while it is being freed.
    while (!grave_.Empty()) {
        Graveyard dead = std::move(grave_);
        grave_ = {};
        dead.components.clear();
        dead.objects.clear();
    }
}

WorldCounters World::Counters() const {
    WorldCounters c;
    c.objects = static_cast<int>(objects_.size());
    c.components = static_cast<int>(componentCount_);
    // Disabled components leave null entries until Compact, and those aren't counted.
    c.updating = static_cast<int>(std::count_if(updateList_.begin(), updateList_.end(), [](Component* x) { return x; }));
    c.routines = routines_.Count();
    return c;
}

}  // namespace engine
