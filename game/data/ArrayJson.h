// The envelope of every table file: {"data": [record, record, ...]}.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/RecordFields.h"

namespace Quillon::Library {

template <typename T> struct ArrayJson {
    std::vector<T> data;

    // The parsed document's "data" array (none when the text is not JSON or has no such array).
    static std::optional<OrderedJson> ParseDataArray(std::string_view text) {
        OrderedJson doc = OrderedJson::parse(text.begin(), text.end(), nullptr, false);
        if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
        auto it = doc.find("data");
        if (it == doc.end() || !it->is_array()) return std::nullopt;
        return *it;
    }
};

}  // namespace Quillon::Library
