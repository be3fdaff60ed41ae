// Bindings from UI events to methods of components, as prefabs write them:
//   {"target": {"object": "Panel/OK"}, "component": "ConfirmUI", "method": "OnConfirmButton"}
// and, for methods that take an object (a screen's OnSelect(button)):
//   {"target": {"object": ""}, "component": "UIGameTitle", "method": "OnSelect",
//    "argument": {"object": "StartButton"}}
// Methods are registered by name per component type:
//   engine::UiMethods::Register<ConfirmUI>("OnConfirmButton", &ConfirmUI::OnConfirmButton);
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Reflection.h"

namespace engine {

struct UiCall {
    SceneObject* target = nullptr;
    std::string component;
    std::string method;
    SceneObject* argument = nullptr;
};

class UiMethods {
public:
    using Fn = std::function<void(Component&, SceneObject* argument)>;

    template <typename T> static void Register(const std::string& method, void (T::*fn)()) {
        Add(TypeRegistry::Ensure<T>().name, method, [fn](Component& c, SceneObject*) { (static_cast<T&>(c).*fn)(); });
    }
    // A method taking a component of the argument object (none when it lacks one).
    template <typename T, typename A> static void Register(const std::string& method, void (T::*fn)(A*)) {
        Add(TypeRegistry::Ensure<T>().name, method, [fn](Component& c, SceneObject* arg) {
            A* a = nullptr;
            if (arg) {
                if constexpr (std::is_same_v<A, SceneObject>) a = arg;
                else a = arg->GetComponent<A>();
            }
            (static_cast<T&>(c).*fn)(a);
        });
    }
    static void Add(const std::string& type, const std::string& method, Fn fn);
    // The method of the type or of one of its bases; none when no such method is registered.
    static const Fn* Find(const TypeInfo& type, const std::string& method);
};

// Checks a binding (one warning naming `where` when it cannot run) and runs it.
bool ValidateUiCall(const UiCall& call, const std::string& where);
void InvokeUiCall(const UiCall& call);

template <> struct FieldTraits<UiCall> {
    static void Copy(const UiCall& s, UiCall& d, const RefMap& m);
    static Json Write(const UiCall& v, WriteContext& ctx);
    static bool Read(const Json& j, UiCall& v, ReadContext& ctx);
};

}  // namespace engine
