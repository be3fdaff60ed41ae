// Base of the managers that live as components on scene objects. `Instance()` finds the active
// manager in the loaded scenes or makes one on a new object named "(singleton)" + the type name;
// either way its object survives scene loads. A manager placed in a scene registers itself when it is
// created; a second one created later stays an ordinary component and is not the singleton.
//
//   class AudioManager : public Quillon::Library::MonoBehaviorSingleton<AudioManager> {
//   protected:
//       void OnCreate() override { MonoBehaviorSingleton::OnCreate(); ... }   // base first
//   };
//   AudioManager::Instance()->PlaySound(...);
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/World.h"

namespace Quillon::Library {

template <typename T> class MonoBehaviorSingleton : public engine::Component {
public:
    // The singleton, found or created. Needs a current world.
    static T* Instance() {
        if (IsLive()) return _instance;
        engine::World& world = engine::World::Current();
        _instance = nullptr;
        _instanceId = 0;
        T* found = world.template FindFirstActive<T>();
        if (!found) {
            // Its creation hook registers it as the singleton when nothing else is registered.
            engine::SceneObject* object = world.CreateObject("(singleton)" + engine::TypeRegistry::ShortName(typeid(T)));
            found = object->AddComponent<T>();
        }
        Store(found);
        world.SurviveSceneLoads(&_instance->Owner());
        return _instance;
    }

    // The stored singleton without finding or creating one; null when there is none (or it is gone).
    static T* GetCurrentInstance() { return IsLive() ? _instance : nullptr; }

protected:
    MonoBehaviorSingleton() = default;

    // Derived managers that override this call it first.
    void OnCreate() override {
        if (IsLive()) return;
        Store(static_cast<T*>(this));
        Owner().GetWorld().SurviveSceneLoads(&Owner());
    }

    // Derived managers that override this call it too; a destroyed singleton is found again or
    // made anew by the next Instance().
    void OnDestroy() override {
        if (_instance == static_cast<T*>(this)) {
            _instance = nullptr;
            _instanceId = 0;
        }
    }

private:
    static void Store(T* c) {
        _instance = c;
        _instanceId = c ? c->GetInstanceId() : 0;
    }
    // The stored pointer is trusted only while its world still knows the component under its id
    // (a world torn down with the manager in it, as in tests, leaves no dangling singleton).
    static bool IsLive() {
        if (!_instance || _instanceId == 0) return false;
        engine::World* world = engine::World::CurrentOrNull();
        if (!world) return false;
        return world->FindComponent(_instanceId) == static_cast<engine::Component*>(_instance);
    }

    static inline T* _instance = nullptr;
    static inline engine::InstanceId _instanceId = 0;
};

}  // namespace Quillon::Library
