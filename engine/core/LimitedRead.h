// Reading files and JSON text from outside the program within the limits of ReadLimits.h: the size
// is checked before the bytes are read, the nesting and the number of values before the text is
// parsed. Problems come back as a short text ("it is 9000000 bytes, more than the limit of
// 8388608") for the caller to log once with the file's name.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/ReadLimits.h"

namespace engine {

// Reads a whole file of at most `maxBytes`. False with `problem` set when it is missing,
// unreadable or too big (nothing is read then).
bool ReadFileWithin(const std::string& file, size_t maxBytes, std::string& out, std::string& problem);

// Whether JSON text stays within the limits, scanned without parsing it: none when it does, else
// the problem. Values are counted as containers plus the items between their commas.
std::optional<std::string> CheckJsonText(std::string_view text, const TextLimits& limits);

// Parses JSON text (nlohmann::json or nlohmann::ordered_json) within the limits. None with
// `problem` set when it is refused or is not JSON. The depth check also keeps every later
// recursive walk of the value (copies, comparisons, writing) shallow.
template <typename J = nlohmann::json>
std::optional<J> ParseJsonWithin(std::string_view text, const TextLimits& limits, std::string* problem = nullptr);

// The parser is compiled once, in LimitedRead.cpp, not in every file that reads a document.
extern template std::optional<nlohmann::json> ParseJsonWithin(std::string_view, const TextLimits&, std::string*);
extern template std::optional<nlohmann::ordered_json> ParseJsonWithin(std::string_view, const TextLimits&,
                                                                      std::string*);

}  // namespace engine
