// A node of the scene graph: name, tag, layer, active flag, a transform and its components.
// The world owns every object; an object owns its components.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/InstanceId.h"
#include "engine/core/SmallObjects.h"
#include "engine/scene/Transform.h"

namespace engine {

class Component;
class World;
struct Scene;

// Registers a component type with the reflection table (defined in Reflection.h).
template <typename T> void RegisterComponentType();

class SceneObject {
public:
    WIREBUILD_SMALL_OBJECT  // a level holds hundreds of thousands
    SceneObject(World& world, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    // Creates an object in the world of the running frame loop (World::Current()).
    static SceneObject* Create(std::string name, Transform* parent = nullptr);

    World& GetWorld() const { return *world_; }
    InstanceId GetInstanceId() const { return id_; }
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return *tag_; }
    void SetTag(std::string_view tag) { tag_ = InternTag(tag); }
    bool CompareTag(std::string_view tag) const { return *tag_ == tag; }
    int Layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }
    // The scene of its root object.
    Scene* GetScene() const;
    // Pending destruction (Destroy was called) or already torn down.
    bool IsDestroyed() const { return destroyPending_; }
    // Its destroy hooks are running or have run.
    bool IsTearingDown() const { return tearingDown_; }

    template <typename T, typename... Args> T* AddComponent(Args&&... args);
    // Adds an already built component (prefab reader, cloning); returns it.
    Component* AddComponent(std::unique_ptr<Component> component);

    template <typename T> T* GetComponent() const;
    template <typename T> void GetComponents(std::vector<T*>& out) const;
    template <typename T> std::vector<T*> GetComponents() const {
        std::vector<T*> v;
        GetComponents(v);
        return v;
    }
    // Searches this object and then its descendants, depth first in sibling order.
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T> void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> v;
        GetComponentsInChildren(v, includeInactive);
        return v;
    }
    // Searches this object and then its ancestors.
    template <typename T> T* GetComponentInParent() const;
    using ComponentList = std::vector<std::unique_ptr<Component>, SmallObjectAllocator<std::unique_ptr<Component>>>;
    const ComponentList& Components() const { return components_; }
    // Room for `count` components without growing (readers that know how many are coming).
    void ReserveComponents(size_t count) { components_.reserve(count); }

private:
    friend class World;
    friend class Transform;
    friend class Component;

    void UpdateActiveInHierarchy();

    World* world_;
    InstanceId id_;
    std::string name_;
    // Tags are few and shared by many objects (every block is "BlockObject"), so an object keeps a
    // pointer to the one copy of its tag.
    static const std::string* InternTag(std::string_view tag);
    const std::string* tag_ = InternTag("Untagged");
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyPending_ = false;
    bool tearingDown_ = false;  // its destroy hooks are running: the tree under it is locked
    bool survivesLoads_ = false;
    int registryIndex_ = -1;
    Scene* scene_ = nullptr;
    Transform transform_;
    ComponentList components_;
};

}  // namespace engine

#include "engine/scene/Component.h"

namespace engine {

template <typename T, typename... Args> T* SceneObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    RegisterComponentType<T>();
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    AddComponent(std::move(c));
    return raw;
}

namespace detail {
// The component as a T, or none. Component lookups run over every block of a level when it is
// placed and registered, so the common answers skip the dynamic cast and the comparison of type
// names: a component of exactly type T is one, and the last few other types found to be a T or not
// to be one are remembered as such, by the address of their type record.
template <typename T> T* ComponentAs(Component* c) {
    const std::type_info& type = typeid(*c);
    if (&type == &typeid(T)) return static_cast<T*>(c);
    static std::atomic<const std::type_info*> isT[4] = {}, notT[8] = {};
    static std::atomic<unsigned> nextIs{0}, nextNot{0};
    for (auto& seen : notT)
        if (seen.load(std::memory_order_relaxed) == &type) return nullptr;
    for (auto& seen : isT)
        if (seen.load(std::memory_order_relaxed) == &type) return static_cast<T*>(c);
    T* t = dynamic_cast<T*>(c);
    if (t) isT[nextIs.fetch_add(1, std::memory_order_relaxed) & 3].store(&type, std::memory_order_relaxed);
    else notT[nextNot.fetch_add(1, std::memory_order_relaxed) & 7].store(&type, std::memory_order_relaxed);
    return t;
}
}  // namespace detail

template <typename T> T* SceneObject::GetComponent() const {
    for (auto& c : components_)
        if (!c->destroyed_)
            if (auto* t = detail::ComponentAs<T>(c.get())) return t;
    return nullptr;
}

template <typename T> void SceneObject::GetComponents(std::vector<T*>& out) const {
    // Walks over a level's blocks look at every component: ask for them all at once.
    for (auto& c : components_) __builtin_prefetch(c.get());
    for (auto& c : components_)
        if (!c->destroyed_)
            if (auto* t = detail::ComponentAs<T>(c.get())) out.push_back(t);
}

template <typename T> T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_.Children())
        if (T* t = child->Owner().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <typename T> void SceneObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    GetComponents(out);
    // A piece holds a thousand blocks, each object and its parts elsewhere in memory (a level's
    // Init walks a hundred thousand): what the children a few ahead will need is fetched first, the
    // object (its transform, then its component list), the list's entries, then the components.
    const std::vector<Transform*>& children = transform_.Children();
    const size_t n = children.size();
    for (size_t i = 0; i < n; ++i) {
        if (i + 6 < n) {
            const char* ahead = reinterpret_cast<const char*>(children[i + 6]);
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + sizeof(Transform));
        }
        if (i + 4 < n) __builtin_prefetch(children[i + 4]->Owner().components_.data());
        if (i + 2 < n)
            for (const auto& c : children[i + 2]->Owner().components_) __builtin_prefetch(c.get());
        children[i]->Owner().GetComponentsInChildren(out, includeInactive);
    }
}

template <typename T> T* SceneObject::GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->Parent())
        if (T* c = t->Owner().GetComponent<T>()) return c;
    return nullptr;
}

}  // namespace engine

#include "engine/scene/Reflection.h"
