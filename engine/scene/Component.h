// A behaviour attached to a scene object. Lifecycle (hooks run only while the component is enabled
// and its object active in the hierarchy; created and destroyed run regardless):
//   OnCreate once when added or cloned, OnEnable / OnDisable each time it becomes (in)active,
//   OnStart once before its first frame, OnUpdate / OnFixedUpdate / OnLateUpdate, OnDestroy.
#pragma once

#include <string>
#include <vector>

#include "engine/core/InstanceId.h"
#include "engine/core/SmallObjects.h"
#include "engine/scene/Routine.h"

namespace engine {

class SceneObject;
class Transform;
class Collider;
class World;

class Component {
public:
    WIREBUILD_SMALL_OBJECT  // a level holds hundreds of thousands
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    SceneObject& Owner() const { return *owner_; }
    Transform& GetTransform() const;
    InstanceId GetInstanceId() const { return id_; }
    const std::string& Name() const;
    // The registered type name ("BoxCollider").
    const std::string& TypeName() const;

    bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    bool IsDestroyed() const { return destroyed_; }

    template <typename T> T* GetComponent() const;
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T> T* GetComponentInParent() const;

    // Runs the routine at once up to its first wait; it ends when this component is destroyed or its
    // object deactivated. A routine started on an inactive object is refused with a warning.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Physics events, sent to every component of a collider's object.
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerStay(Collider& other) {}
    virtual void OnTriggerLeave(Collider& other) {}
    virtual void OnContactStart(Collider& other) {}
    virtual void OnContactKeep(Collider& other) {}
    virtual void OnContactEnd(Collider& other) {}

protected:
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    // The base versions of these mark the hook unused so the world stops calling it for this
    // component (and, learnt from the first component of a type, for the type's later ones: a
    // type without a start hook and without update hooks is started as it is enabled).
    virtual void OnStart() { baseStartRan_ = true; }
    virtual void OnUpdate() { skipUpdate_ = true; }
    virtual void OnFixedUpdate() { skipFixedUpdate_ = true; }
    virtual void OnLateUpdate() { skipLateUpdate_ = true; }
    virtual void OnDestroy() {}

private:
    friend class SceneObject;
    friend class World;

    SceneObject* owner_ = nullptr;
    InstanceId id_ = 0;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool live_ = false;        // OnEnable has run and OnDisable has not
    bool destroyed_ = false;
    bool skipUpdate_ = false;
    bool skipFixedUpdate_ = false;
    bool skipLateUpdate_ = false;
    int updateSlot_ = -1;
    int fixedSlot_ = -1;
    int lateSlot_ = -1;
    // Set by the base OnStart: the world clears it, starts a component and looks (one flag for
    // all, so components carry no more bytes).
    static thread_local bool baseStartRan_;
};

}  // namespace engine

#include "engine/scene/SceneObject.h"

namespace engine {
template <typename T> T* Component::GetComponent() const { return owner_->GetComponent<T>(); }
template <typename T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner_->GetComponentInChildren<T>(includeInactive);
}
template <typename T> T* Component::GetComponentInParent() const { return owner_->GetComponentInParent<T>(); }
}  // namespace engine
