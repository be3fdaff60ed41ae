// Makes lists and maps writable as JSON documents.
//   Serialization<int> over a list:        {"target":[1,2,3]}
//   Serialization<std::string, int> a map: {"keys":["a","b"],"values":[1,2]}
// Before a map is written, `keys` and `values` are refreshed from `target` in the map's order; after
// it is read, `target` is rebuilt from the first min(keys, values) pairs.
#pragma once

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/LimitedRead.h"

namespace Quillon::Library {

template <typename... T> class Serialization;

template <typename T> class Serialization<T> {
public:
    Serialization() = default;
    explicit Serialization(std::vector<T> list) : target(std::move(list)) {}

    std::vector<T> target;
    std::vector<T> ToList() const { return target; }

    std::string ToJson() const { return nlohmann::ordered_json{{"target", target}}.dump(); }
    // None when the text is not an object whose "target" is an array of T.
    static std::optional<Serialization> FromJson(std::string_view text) {
        auto parsed = engine::ParseJsonWithin<nlohmann::json>(text, engine::ReadLimits::Current().text);
        if (!parsed || !parsed->is_object()) return std::nullopt;
        const nlohmann::json& doc = *parsed;
        Serialization s;
        auto it = doc.find("target");
        if (it == doc.end()) return s;
        try {
            s.target = it->template get<std::vector<T>>();
        } catch (const nlohmann::json::exception&) {
            return std::nullopt;
        }
        return s;
    }
};

template <typename TKey, typename TValue> class Serialization<TKey, TValue> {
public:
    Serialization() = default;
    explicit Serialization(std::map<TKey, TValue> map) : target(std::move(map)) {}

    std::map<TKey, TValue> target;
    std::vector<TKey> keys;
    std::vector<TValue> values;

    std::map<TKey, TValue> ToDictionary() const { return target; }

    void OnBeforeSerialize() {
        keys.clear();
        values.clear();
        for (const auto& [k, v] : target) {
            keys.push_back(k);
            values.push_back(v);
        }
    }
    void OnAfterDeserialize() {
        target.clear();
        size_t n = std::min(keys.size(), values.size());
        for (size_t i = 0; i < n; ++i) target.emplace(keys[i], values[i]);
    }

    std::string ToJson() {
        OnBeforeSerialize();
        return nlohmann::ordered_json{{"keys", keys}, {"values", values}}.dump();
    }
    static std::optional<Serialization> FromJson(std::string_view text) {
        auto parsed = engine::ParseJsonWithin<nlohmann::json>(text, engine::ReadLimits::Current().text);
        if (!parsed || !parsed->is_object()) return std::nullopt;
        const nlohmann::json& doc = *parsed;
        Serialization s;
        try {
            if (auto k = doc.find("keys"); k != doc.end()) s.keys = k->template get<std::vector<TKey>>();
            if (auto v = doc.find("values"); v != doc.end()) s.values = v->template get<std::vector<TValue>>();
        } catch (const nlohmann::json::exception&) {
            return std::nullopt;
        }
        s.OnAfterDeserialize();
        return s;
    }
};

}  // namespace Quillon::Library
