// The envelope of every table file: {"data": [record, record, ...]}.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/LimitedRead.h"
#include "game/data/RecordFields.h"

namespace Quillon::Library {

template <typename T> struct ArrayJson {
    std::vector<T> data;

    // The parsed document's "data" array: none when the text passes the text limits, is not JSON or
    // has no such array (`problem` then says which). Checked for size, nesting and values before it
    // is parsed; the array is moved out of the document, never copied.
    static std::optional<OrderedJson> ParseDataArray(std::string_view text, std::string* problem = nullptr) {
        std::optional<OrderedJson> doc =
            engine::ParseJsonWithin<OrderedJson>(text, engine::ReadLimits::Current().text, problem);
        if (!doc) return std::nullopt;
        if (!doc->is_object()) {
            if (problem) *problem = "it is not a JSON object";
            return std::nullopt;
        }
        auto it = doc->find("data");
        if (it == doc->end() || !it->is_array()) {
            if (problem) *problem = "it has no \"data\" array";
            return std::nullopt;
        }
        return std::move(*it);
    }
};

}  // namespace Quillon::Library
