/*
 * Finds the component and method behind a UI binding by name, and copies, writes and reads such
 * bindings. Registered methods sit in one table shared by the whole program. Validating and
 * invoking take the same two lookups, component first and then method, but validating logs a
 * warning where invoking quietly does nothing.
 */
#include "engine/ui/UiCall.h"

#include <map>

#include "engine/core/Log.h"

namespace engine {

namespace {
// The local static is built on first use, so registrations made during static initialisation find
// it ready.
std::map<std::pair<std::string, std::string>, UiMethods::Fn>& Table() {
    static std::map<std::pair<std::string, std::string>, UiMethods::Fn> t;
    return t;
}

Component* FindTargetComponent(const UiCall& call) {
    if (!call.target || call.target->IsDestroyed()) return nullptr;
    const TypeInfo* want = TypeRegistry::Instance().Find(call.component);
    if (!want) return nullptr;
    for (auto& c : call.target->Components()) {
        if (c->IsDestroyed()) continue;
        // A binding may name a base type: the first live component that is or derives from it
        // wins.
        if (TypeRegistry::Instance().Of(*c).IsA(*want)) return c.get();
    }
    return nullptr;
}
}  // namespace

void UiMethods::Add(const std::string& type, const std::string& method, Fn fn) {
    // Registering the same pair again replaces the earlier function.
    Table()[{type, method}] = std::move(fn);
}

const UiMethods::Fn* UiMethods::Find(const TypeInfo& type, const std::string& method) {
    // Searches from the most derived type upwards, so a derived type's method hides one of the
    // same name on its base.
    for (const TypeInfo* t = &type; t; t = t->base) {
        auto it = Table().find({t->name, method});
        if (it != Table().end()) return &it->second;
    }
    return nullptr;
}

bool ValidateUiCall(const UiCall& call, const std::string& where) {
    if (!call.target) {
        Log::Warning("{0}: the binding to {1}.{2} has no target object", where, call.component, call.method);
        return false;
    }
    Component* c = FindTargetComponent(call);
    if (!c) {
        Log::Warning("{0}: the target object {1} has no component {2} for {2}.{3}", where, call.target->Name(),
                     call.component, call.method);
        return false;
    }
    // Looks at the component's actual type, not the one named, so a binding to a base type can
    // reach a method registered for the derived type.
    if (!UiMethods::Find(TypeRegistry::Instance().Of(*c), call.method)) {
        Log::Warning("{0}: {1} has no method {2} that a button can call", where, call.component, call.method);
        return false;
    }
    return true;
}

void InvokeUiCall(const UiCall& call) {
    Component* c = FindTargetComponent(call);
    if (!c) return;
    if (const UiMethods::Fn* fn = UiMethods::Find(TypeRegistry::Instance().Of(*c), call.method)) (*fn)(*c, call.argument);
}

void FieldTraits<UiCall>::Copy(const UiCall& s, UiCall& d, const RefMap& m) {
    FieldTraits<SceneObject*>::Copy(s.target, d.target, m);
    FieldTraits<SceneObject*>::Copy(s.argument, d.argument, m);
    d.component = s.component;
    d.method = s.method;
}

Json FieldTraits<UiCall>::Write(const UiCall& v, WriteContext& ctx) {
    Json j = Json::object();
    j["target"] = ctx.RefTo(v.target);
    j["component"] = v.component;
    j["method"] = v.method;
    // Left out when null; Read turns a missing argument back into null.
    if (v.argument) j["argument"] = ctx.RefTo(v.argument);
    return j;
}

bool FieldTraits<UiCall>::Read(const Json& j, UiCall& v, ReadContext& ctx) {
    // Only the method is required, and a failed read leaves v untouched. A missing target becomes
    // null, which ValidateUiCall reports later.
    if (!j.is_object() || !j.contains("method") || !j["method"].is_string()) return false;
    v.method = j["method"].get<std::string>();
    v.component = j.contains("component") && j["component"].is_string() ? j["component"].get<std::string>() : "";
    v.target = j.contains("target") && !j["target"].is_null() ? ctx.ResolveObject(j["target"]) : nullptr;
    v.argument = j.contains("argument") && !j["argument"].is_null() ? ctx.ResolveObject(j["argument"]) : nullptr;
    return true;
}

}  // namespace engine
