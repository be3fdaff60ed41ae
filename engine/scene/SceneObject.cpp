/*
 * Holds the parts of scene objects and components that need the world. State lives in the object
 * or component itself: a call updates the flag, owner or list here first and then tells the World,
 * so the World sees the new state. Routines go to the World's scheduler with the component as
 * their owner.
 */
#include "engine/scene/SceneObject.h"

#include <unordered_set>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/World.h"

namespace engine {

SceneObject::SceneObject(World& world, std::string name)
    : world_(&world), id_(NextInstanceId()), name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() = default;

const std::string* SceneObject::InternTag(std::string_view tag) {
    // Node-based, so the strings never move; kept for the whole run.
    static std::unordered_set<std::string>* tags = new std::unordered_set<std::string>();
    // The lookup needs a std::string key, so the view is copied. Equal tags yield the same
    // address.
    auto it = tags->find(std::string(tag));
    if (it == tags->end()) it = tags->emplace(tag).first;
    return &*it;
}

SceneObject* SceneObject::Create(std::string name, Transform* parent) {
    return World::Current().CreateObject(std::move(name), parent);
}

// Only the root's scene_ is read, so a child takes its scene from whatever root it currently hangs
// under.
Scene* SceneObject::GetScene() const {
    const Transform* t = &transform_;
    while (t->Parent()) t = t->Parent();
    return t->Owner().scene_;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active || destroyPending_) return;
    activeSelf_ = active;
    world_->RefreshActive(this);
}

Component* SceneObject::AddComponent(std::unique_ptr<Component> component) {
    Component* c = component.get();
    WB_ASSERT(c, "pass a component made with std::make_unique, or use AddComponent<T>()");
    WB_ASSERT(!c->owner_, "a component belongs to one object: make another for this one (or Clone the object)");
    c->owner_ = this;
    // An id set before the component was added is kept; only id 0 gets a new one.
    if (c->id_ == 0) c->id_ = NextInstanceId();
    components_.push_back(std::move(component));
    world_->ComponentAdded(c);
    return c;
}

// ---------------------------------------------------------------- Component

thread_local bool Component::baseStartRan_ = false;

Transform& Component::GetTransform() const { return owner_->GetTransform(); }

const std::string& Component::Name() const { return owner_->Name(); }

// owner_ is tested before it is used because a component has none until it is added.
bool Component::IsActiveAndEnabled() const { return enabled_ && !destroyed_ && owner_ && owner_->ActiveInHierarchy(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Without an owner only the flag is stored.
    if (owner_) owner_->world_->SetComponentEnabled(this, enabled);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    WB_ASSERT(!destroyed_,
              "this component's object has been destroyed: keep its id and look it up with "
              "World::FindComponent before using it");
    World& w = owner_->GetWorld();
    // enabled_ is not checked, so a disabled component on an active object can still start
    // routines. When refused, the body never runs, as routines are created suspended.
    if (!owner_->ActiveInHierarchy() || destroyed_) {
        Log::Warning("Routine couldn't be started because the object '{0}' is inactive", owner_->Name());
        return {};
    }
    return w.Routines().Start(this, std::move(routine), w.GetClock());
}

void Component::StopRoutine(RoutineHandle handle) { owner_->GetWorld().Routines().Stop(handle); }

void Component::StopAllRoutines() { owner_->GetWorld().Routines().StopAll(this); }

}  // namespace engine

namespace engine {
const std::string& Component::TypeName() const { return TypeRegistry::Instance().Of(*this).name; }
}  // namespace engine
