/*
 * Converts numbers and colours to and from JSON, and keeps the records that describe component
 * types. The readers store a result only once the whole value has passed, so a refused one leaves
 * the caller's variable as it was. Type records are created by Insert, become findable by name
 * through Index, and link to their base, which the field and ancestry searches follow.
 */
#include "engine/scene/Reflection.h"

#include <cxxabi.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/core/FloatChars.h"

namespace engine {

bool detail::ReadFloats(const Json& j, float* out, int n) {
    if (!j.is_array() || static_cast<int>(j.size()) != n) return false;
    // Room for four values, so n must not exceed 4. All are read before any is stored, so a bad
    // third element leaves out untouched.
    double d[4] = {0, 0, 0, 0};
    for (int i = 0; i < n; ++i)
        if (!ReadFloat(j[i], d[i], true)) return false;
    for (int i = 0; i < n; ++i) out[i] = static_cast<float>(d[i]);
    return true;
}

Json detail::WriteFloats(const float* in, int n) {
    Json a = Json::array();
    for (int i = 0; i < n; ++i) a.push_back(FloatToJson(in[i]));
    return a;
}

Json detail::FloatToJson(float v) {
    if (!std::isfinite(v)) return nullptr;  // JSON has no infinities; reads back as a wrong value
    // A plain cast would turn 0.1f into 0.10000000149011612; the double is read back from the
    // float's own text instead.
    char buf[32];
    char* end = FloatToChars(buf, buf + sizeof buf, v);
    double d = 0;
    FloatFromChars(buf, end, d);
    // Whole numbers as integers: "[0, 4, 0]" reads better than "[0.0, 4.0, 0.0]".
    if (d == std::floor(d) && std::fabs(d) < 1e15) return static_cast<long long>(d);
    // Fractions stay doubles, and so do whole numbers from 1e15 up, which keeps the cast above
    // within range.
    return d;
}

// Fills both outputs, and the caller takes the one that suits its type: a negative value wraps in
// uout, and one above the signed maximum does not fit out. The unsigned branch skips lo, so lo
// must be 0 or less. A number written as 3.0 is refused.
bool detail::ReadInteger(const Json& j, long long lo, unsigned long long hi, long long& out, unsigned long long& uout) {
    if (j.is_number_unsigned()) {
        uint64_t u = j.get<uint64_t>();
        if (u > hi) return false;
        uout = u;
        out = static_cast<long long>(u);
        return true;
    }
    if (!j.is_number_integer()) return false;
    long long s = j.get<long long>();
    // The sign is tested before the cast, since -1 as unsigned would be huge and fail against hi.
    if (s < lo || (s >= 0 && static_cast<unsigned long long>(s) > hi)) return false;
    out = s;
    uout = static_cast<unsigned long long>(s);
    return true;
}

// With single set, 1e39 is refused, because it would not fit the float it is later cast to.
bool detail::ReadFloat(const Json& j, double& out, bool single) {
    if (!j.is_number()) return false;
    double d = j.get<double>();
    if (!std::isfinite(d) || (single && std::fabs(d) > std::numeric_limits<float>::max())) return false;
    out = d;
    return true;
}

std::string detail::ShortTypeName(const std::type_info& type) { return TypeRegistry::ShortName(type); }

Json FieldTraits<Color>::Write(const Color& v, WriteContext&) {
    const float ch[4] = {v.r, v.g, v.b, v.a};
    for (float c : ch) {
        float scaled = c * 255.0f;
        // Hex is used only if every channel survives the round trip. 0.5 scales to 127.5, rounds
        // to 128 and comes back as about 0.502, so that colour is written as an array. The negated
        // range test also catches NaN.
        if (!(c >= 0.0f && c <= 1.0f) || static_cast<float>(std::lround(scaled)) / 255.0f != c)
            return detail::WriteFloats(ch, 4);
    }
    return "#" + v.ToHtmlRGBA();
}

bool FieldTraits<Color>::Read(const Json& j, Color& v, ReadContext&) {
    if (j.is_string()) {
        auto c = Color::ParseHtml(j.get<std::string>());
        if (!c) return false;
        v = *c;
        return true;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // Three channels leave alpha at 1. Values are not clamped, so channels above 1 survive.
        float f[4] = {0, 0, 0, 1};
        for (size_t i = 0; i < j.size(); ++i) {
            double d = 0;
            if (!detail::ReadFloat(j[i], d, true)) return false;
            f[i] = static_cast<float>(d);
        }
        v = {f[0], f[1], f[2], f[3]};
        return true;
    }
    return false;
}

// Base fields come first, from the topmost ancestor down.
void TypeInfo::ForEachField(const std::function<void(const FieldInfo&)>& fn) const {
    if (base) base->ForEachField(fn);
    for (const auto& f : fields) fn(f);
}

// The type's own fields are searched before its base's, so a redeclared name finds the derived
// one.
const FieldInfo* TypeInfo::FindField(std::string_view n) const {
    for (const auto& f : fields)
        if (f.name == n) return &f;
    return base ? base->FindField(n) : nullptr;
}

// Compares addresses, which relies on one record per type; a type counts as its own descendant.
bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

// Built on first use, so static initialisers may register types whatever order they run in.
TypeRegistry& TypeRegistry::Instance() {
    static TypeRegistry r;
    return r;
}

std::string TypeRegistry::ShortName(const std::type_info& type) {
    int status = 0;
    char* d = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string full = status == 0 && d ? d : type.name();
    // The demangled name is allocated with malloc and is ours to free; null is fine here.
    std::free(d);
    // Drop template arguments' namespaces only at the outer level: "ns::Foo<ns::Bar>" -> "Foo<ns::Bar>".
    size_t angle = full.find('<');
    size_t cut = full.rfind("::", angle == std::string::npos ? std::string::npos : angle);
    return cut == std::string::npos ? full : full.substr(cut + 2);
}

TypeInfo& TypeRegistry::Insert(std::type_index type) {
    auto& slot = byType_[type];
    if (!slot) {
        // Records live on the heap, so pointers to them stay valid as the map grows.
        slot = std::make_unique<TypeInfo>();
        slot->type = type;
    }
    return *slot;
}

// The name must be set beforehand. A later type with the same name takes over the entry.
void TypeRegistry::Index(TypeInfo& info) { byName_[info.name] = &info; }

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second.get();
}

// The type is the object's dynamic one. An unregistered type gets a record with just a name, which
// is not indexed, so a search by name does not find it.
const TypeInfo& TypeRegistry::Of(const Component& c) {
    std::type_index t(typeid(c));
    if (const TypeInfo* found = Find(t)) return *found;
    TypeInfo& info = Insert(t);
    info.name = ShortName(typeid(c));
    return info;
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
    std::vector<const TypeInfo*> v;
    for (auto& [k, info] : byType_) v.push_back(info.get());
    return v;
}

}  // namespace engine
