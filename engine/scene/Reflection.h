// The reflection table of component types: each type declares its fields once, and prefab reading,
// cloning and writing all use the table.
//
//   class BoxCollider : public Collider {
//   public:
//       Vector3 center, size{1, 1, 1};
//       static void Reflect(engine::TypeBuilder<BoxCollider>& t) {
//           t.Base<Collider>().Field("center", &BoxCollider::center).Field("size", &BoxCollider::size);
//       }
//   };
//
// Supported field types: bool, integers, floats, enums (as integers), std::string, vectors,
// quaternions, colours, rects, std::vector of any of these, pointers to SceneObject, Transform or a
// component type (references inside the tree), std::shared_ptr of an Asset type (by asset path).
// Other modules add types by specialising FieldTraits.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Assert.h"
#include "engine/core/Color.h"
#include "engine/core/Geometry.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector.h"
#include "engine/scene/Asset.h"
#include "engine/scene/Component.h"

namespace engine {

using Json = nlohmann::ordered_json;

// Old object, transform or component -> its copy, while cloning.
using RefMap = std::unordered_map<const void*, void*>;

// What reading a field needs from the document reader.
class ReadContext {
public:
    virtual ~ReadContext() = default;
    // A reference value ({"object": "path"} or {"component": "path", ...}); none when it dangles.
    virtual SceneObject* ResolveObject(const Json& ref) = 0;
    virtual Component* ResolveComponent(const Json& ref, const std::type_info& type) = 0;
    virtual std::shared_ptr<Asset> LoadAsset(const std::string& path, const std::type_info& type) = 0;
    // Component references are resolved once every component of the tree exists.
    virtual void Defer(std::function<void()> fixup) = 0;
    virtual void Error(const std::string& message) = 0;
};

class WriteContext {
public:
    virtual ~WriteContext() = default;
    // A reference value for an object or component; none (null) when it lies outside the tree.
    virtual Json RefTo(const SceneObject* object) = 0;
    virtual Json RefTo(const Component* component) = 0;
};

template <typename F, typename Enable = void> struct FieldTraits;

namespace detail {
// A float as the shortest decimal that reads back to the same float ("0.1", not 0.10000000149...).
Json FloatToJson(float v);
// False when the number does not fit the type (an out-of-range integer, a float beyond FLT_MAX).
bool ReadInteger(const Json& j, long long lo, unsigned long long hi, long long& out, unsigned long long& uout);
bool ReadFloat(const Json& j, double& out, bool single);
std::string ShortTypeName(const std::type_info& type);  // TypeRegistry::ShortName
}  // namespace detail

template <typename F>
struct FieldTraits<F, std::enable_if_t<std::is_arithmetic_v<F> || std::is_same_v<F, std::string>>> {
    static void Copy(const F& s, F& d, const RefMap&) { d = s; }
    static Json Write(const F& v, WriteContext&) {
        if constexpr (std::is_same_v<F, float>) return detail::FloatToJson(v);
        else return v;
    }
    static bool Read(const Json& j, F& v, ReadContext&) {
        if constexpr (std::is_same_v<F, bool>) {
            if (!j.is_boolean()) return false;
            v = j.get<bool>();
        } else if constexpr (std::is_integral_v<F>) {
            long long s = 0;
            unsigned long long u = 0;
            if (!detail::ReadInteger(j, static_cast<long long>(std::numeric_limits<F>::min()),
                                     static_cast<unsigned long long>(std::numeric_limits<F>::max()), s, u))
                return false;
            v = std::is_signed_v<F> ? static_cast<F>(s) : static_cast<F>(u);
        } else if constexpr (std::is_floating_point_v<F>) {
            double d = 0;
            if (!detail::ReadFloat(j, d, std::is_same_v<F, float>)) return false;
            v = static_cast<F>(d);
        } else {
            if (!j.is_string()) return false;
            v = j.get<std::string>();
        }
        return true;
    }
};

template <typename F> struct FieldTraits<F, std::enable_if_t<std::is_enum_v<F>>> {
    static void Copy(const F& s, F& d, const RefMap&) { d = s; }
    static Json Write(const F& v, WriteContext&) { return static_cast<long long>(v); }
    static bool Read(const Json& j, F& v, ReadContext&) {
        using U = std::underlying_type_t<F>;
        long long s = 0;
        unsigned long long u = 0;
        if (!detail::ReadInteger(j, static_cast<long long>(std::numeric_limits<U>::min()),
                                 static_cast<unsigned long long>(std::numeric_limits<U>::max()), s, u))
            return false;
        v = static_cast<F>(std::is_signed_v<U> ? static_cast<U>(s) : static_cast<U>(u));
        return true;
    }
};

namespace detail {
bool ReadFloats(const Json& j, float* out, int n);
Json WriteFloats(const float* in, int n);
}  // namespace detail

#define WB_FLOAT_FIELD(T, N)                                                                              \
    template <> struct FieldTraits<T> {                                                                   \
        static void Copy(const T& s, T& d, const RefMap&) { d = s; }                                      \
        static Json Write(const T& v, WriteContext&) { return detail::WriteFloats(&v.x, N); }            \
        static bool Read(const Json& j, T& v, ReadContext&) { return detail::ReadFloats(j, &v.x, N); }   \
    };
WB_FLOAT_FIELD(Vector2, 2)
WB_FLOAT_FIELD(Vector3, 3)
WB_FLOAT_FIELD(Vector4, 4)
WB_FLOAT_FIELD(Quaternion, 4)
WB_FLOAT_FIELD(Rect, 4)
#undef WB_FLOAT_FIELD

// Colours are written as HTML text ("#RRGGBBAA") when that is exact, else as [r, g, b, a]; read
// from either.
template <> struct FieldTraits<Color> {
    static void Copy(const Color& s, Color& d, const RefMap&) { d = s; }
    static Json Write(const Color& v, WriteContext&);
    static bool Read(const Json& j, Color& v, ReadContext&);
};

template <typename E> struct FieldTraits<std::vector<E>> {
    static void Copy(const std::vector<E>& s, std::vector<E>& d, const RefMap& m) {
        d.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i) FieldTraits<E>::Copy(s[i], d[i], m);
    }
    static Json Write(const std::vector<E>& v, WriteContext& ctx) {
        Json a = Json::array();
        for (const E& e : v) a.push_back(FieldTraits<E>::Write(e, ctx));
        return a;
    }
    static bool Read(const Json& j, std::vector<E>& v, ReadContext& ctx) {
        if (!j.is_array()) return false;
        v.clear();
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i)
            if (!FieldTraits<E>::Read(j[i], v[i], ctx)) return false;
        return true;
    }
};

template <> struct FieldTraits<SceneObject*> {
    static void Copy(SceneObject* const& s, SceneObject*& d, const RefMap& m) {
        auto it = m.find(s);
        d = it != m.end() ? static_cast<SceneObject*>(it->second) : s;
    }
    static Json Write(SceneObject* const& v, WriteContext& ctx) { return ctx.RefTo(v); }
    static bool Read(const Json& j, SceneObject*& v, ReadContext& ctx) {
        v = j.is_null() ? nullptr : ctx.ResolveObject(j);
        return true;
    }
};

template <> struct FieldTraits<Transform*> {
    static void Copy(Transform* const& s, Transform*& d, const RefMap& m) {
        auto it = m.find(s);
        d = it != m.end() ? static_cast<Transform*>(it->second) : s;
    }
    static Json Write(Transform* const& v, WriteContext& ctx) { return ctx.RefTo(v ? &v->Owner() : nullptr); }
    static bool Read(const Json& j, Transform*& v, ReadContext& ctx) {
        SceneObject* o = j.is_null() ? nullptr : ctx.ResolveObject(j);
        v = o ? &o->GetTransform() : nullptr;
        return true;
    }
};

template <typename C> struct FieldTraits<C*, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static void Copy(C* const& s, C*& d, const RefMap& m) {
        auto it = m.find(static_cast<const Component*>(s));
        d = it != m.end() ? static_cast<C*>(static_cast<Component*>(it->second)) : s;
    }
    static Json Write(C* const& v, WriteContext& ctx) { return ctx.RefTo(static_cast<const Component*>(v)); }
    static bool Read(const Json& j, C*& v, ReadContext& ctx) {
        v = nullptr;
        if (j.is_null()) return true;
        Json ref = j;
        C** slot = &v;
        ctx.Defer([slot, ref, &ctx] {
            Component* found = ctx.ResolveComponent(ref, typeid(C));
            *slot = dynamic_cast<C*>(found);
            if (found && !*slot)
                ctx.Error("the referenced component " + found->TypeName() + " is not a " +
                          detail::ShortTypeName(typeid(C)));
        });
        return true;
    }
};

template <typename A> struct FieldTraits<std::shared_ptr<A>, std::enable_if_t<std::is_base_of_v<Asset, A>>> {
    static void Copy(const std::shared_ptr<A>& s, std::shared_ptr<A>& d, const RefMap&) { d = s; }
    static Json Write(const std::shared_ptr<A>& v, WriteContext&) {
        return v && !v->Path().empty() ? Json(v->Path()) : Json(nullptr);
    }
    static bool Read(const Json& j, std::shared_ptr<A>& v, ReadContext& ctx) {
        if (j.is_null()) {
            v.reset();
            return true;
        }
        if (!j.is_string()) return false;
        std::shared_ptr<Asset> loaded = ctx.LoadAsset(j.get_ref<const std::string&>(), typeid(A));
        // Most assets are of the field's own type (a level names its material on every block).
        const Asset* raw = loaded.get();
        if (raw && typeid(*raw) == typeid(A)) v = std::static_pointer_cast<A>(std::move(loaded));
        else v = std::dynamic_pointer_cast<A>(loaded);
        return !loaded || v;  // an asset of another type is a wrong value
    }
};

struct FieldInfo {
    std::string name;
    std::function<void(const Component&, Component&, const RefMap&)> copy;
    std::function<Json(const Component&, WriteContext&)> write;
    // False when the value has the wrong type (the field keeps its value).
    std::function<bool(Component&, const Json&, ReadContext&)> read;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    const TypeInfo* base = nullptr;
    std::function<std::unique_ptr<Component>()> make;  // none for abstract types
    std::vector<FieldInfo> fields;                      // its own; the base's are in `base`

    // Base fields first.
    void ForEachField(const std::function<void(const FieldInfo&)>& fn) const;
    const FieldInfo* FindField(std::string_view name) const;
    bool IsA(const TypeInfo& other) const;
};

template <typename T> class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}
    TypeBuilder& Name(std::string name) {
        info_.name = std::move(name);
        return *this;
    }
    template <typename B> TypeBuilder& Base();
    template <typename F, typename C> TypeBuilder& Field(std::string name, F C::*member) {
        static_assert(std::is_base_of_v<C, T>, "the field must belong to the type or a base");
        // Documents use "type" and "enabled" for the component itself; a field of that name could
        // never be written.
        WB_ASSERT(name != "type" && name != "enabled",
                  "choose another name for this field: documents use \"type\" and \"enabled\" for the component");
        FieldInfo f;
        f.name = std::move(name);
        f.copy = [member](const Component& s, Component& d, const RefMap& m) {
            FieldTraits<F>::Copy(static_cast<const T&>(s).*member, static_cast<T&>(d).*member, m);
        };
        f.write = [member](const Component& s, WriteContext& ctx) {
            return FieldTraits<F>::Write(static_cast<const T&>(s).*member, ctx);
        };
        f.read = [member](Component& d, const Json& j, ReadContext& ctx) {
            return FieldTraits<F>::Read(j, static_cast<T&>(d).*member, ctx);
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

private:
    TypeInfo& info_;
};

class TypeRegistry {
public:
    static TypeRegistry& Instance();

    // Registers T on first use (calling T::Reflect when it has one) and returns its entry.
    template <typename T> static const TypeInfo& Ensure();

    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(std::type_index type) const;
    // The entry of a live component's dynamic type; a bare entry named after the C++ type if its
    // type was never registered.
    const TypeInfo& Of(const Component& c);
    std::vector<const TypeInfo*> All() const;

    // A readable name for a C++ type: the class name without namespaces.
    static std::string ShortName(const std::type_info& type);

private:
    TypeInfo& Insert(std::type_index type);
    void Index(TypeInfo& info);
    std::unordered_map<std::type_index, std::unique_ptr<TypeInfo>> byType_;
    std::unordered_map<std::string, TypeInfo*> byName_;
};

template <typename T> const TypeInfo& TypeRegistry::Ensure() {
    static_assert(alignof(T) <= 8, "components come from the small-object pool, which aligns to 8 bytes");
    static const TypeInfo* cached = nullptr;
    if (cached) return *cached;
    TypeRegistry& reg = Instance();
    if (const TypeInfo* found = reg.Find(std::type_index(typeid(T)))) return *(cached = found);
    TypeInfo& info = reg.Insert(std::type_index(typeid(T)));
    info.name = ShortName(typeid(T));
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
        info.make = [] { return std::unique_ptr<Component>(new T()); };
    TypeBuilder<T> builder(info);
    if constexpr (requires { T::Reflect(builder); }) T::Reflect(builder);
    reg.Index(info);
    cached = &info;
    return info;
}

template <typename T> void RegisterComponentType() { TypeRegistry::Ensure<T>(); }

template <typename T> template <typename B> TypeBuilder<T>& TypeBuilder<T>::Base() {
    static_assert(std::is_base_of_v<B, T>);
    info_.base = &TypeRegistry::Ensure<B>();
    return *this;
}

}  // namespace engine
