// Maps JSON objects onto plain records by exact, case-sensitive field names. A record lists its
// fields once, in order:
//
//   struct Row {
//       int32_t ID = 0;
//       std::string Size;
//       template <typename V> static void Fields(V& v) { v("ID", &Row::ID); v("Size", &Row::Size); }
//   };
//
// A member missing from the object keeps the default; unknown members are ignored; a member of the
// wrong type keeps the default and is reported through the error callback.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Quillon::Library {

using OrderedJson = nlohmann::ordered_json;

namespace detail {

template <typename T> bool ReadValue(const OrderedJson& j, T& out) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) return false;
        out = j.get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
        if (!j.is_number_integer()) return false;
        auto v = j.get<long long>();
        if (v < static_cast<long long>(std::numeric_limits<T>::min()) ||
            v > static_cast<long long>(std::numeric_limits<T>::max()))
            return false;
        out = static_cast<T>(v);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!j.is_number()) return false;
        out = j.get<T>();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) return false;
        out = j.get<std::string>();
    } else {
        static_assert(sizeof(T) == 0, "unsupported record field type");
    }
    return true;
}

}  // namespace detail

// Reads `object` into `record`. `onError(fieldName)` is called for each member of the wrong type.
template <typename R>
void ReadRecord(const OrderedJson& object, R& record, const std::function<void(std::string_view)>& onError = {}) {
    if (!object.is_object()) return;
    auto visit = [&](const char* name, auto R::*member) {
        auto it = object.find(name);
        if (it == object.end()) return;
        if (!detail::ReadValue(*it, record.*member) && onError) onError(name);
    };
    R::Fields(visit);
}

// Writes `record` as a JSON object with its fields in declaration order.
template <typename R> OrderedJson WriteRecord(const R& record) {
    OrderedJson o = OrderedJson::object();
    auto visit = [&](const char* name, auto R::*member) { o[name] = record.*member; };
    R::Fields(visit);
    return o;
}

// The name of a record's key field: "ID" if it has one, else its first field.
template <typename R> std::string KeyFieldName() {
    std::string first, key;
    auto visit = [&](const char* name, auto R::*) {
        if (first.empty()) first = name;
        if (std::string_view(name) == "ID") key = name;
    };
    R::Fields(visit);
    return key.empty() ? first : key;
}

}  // namespace Quillon::Library
