/*
 * Reads files and JSON under limits, with the cheap tests ahead of the costly step: a file's kind
 * and length before its bytes, one pass over the text before the parser builds a tree. The current
 * limits are one object shared by the whole program, but the reading functions use only what they
 * are passed.
 */
#include "engine/core/LimitedRead.h"

#include <fmt/format.h>

#include <filesystem>
#include <fstream>

namespace engine {

namespace {
// Current hands out a reference to this object, so a later SetCurrent shows through references
// already held.
ReadLimits g_limits;
}  // namespace

const ReadLimits& ReadLimits::Current() { return g_limits; }

void ReadLimits::SetCurrent(const ReadLimits& limits) { g_limits = limits; }

bool ReadFileWithin(const std::string& file, size_t maxBytes, std::string& out, std::string& problem) {
    out.clear();
    // A folder opens like a file here and seeks to an end past any real size; a pipe or device has
    // no size at all. Both are named for what they are.
    std::error_code ec;
    // A status that fails or finds nothing refuses nothing here; the open below then reports the
    // problem.
    const auto status = std::filesystem::status(file, ec);
    if (!ec && std::filesystem::is_directory(status)) {
        problem = "it is a folder, not a file";
        return false;
    }
    if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        problem = "it is not an ordinary file";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        problem = "the file cannot be opened";
        return false;
    }
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    if (size < 0) {
        problem = "the file cannot be read";
        return false;
    }
    if (static_cast<uint64_t>(size) > maxBytes) {
        problem = fmt::format("the file is {0} bytes, more than the limit of {1}", size, maxBytes);
        return false;
    }
    in.seekg(0, std::ios::beg);
    out.resize(static_cast<size_t>(size));
    // An empty file succeeds with empty text; a short read clears the buffer so no partial content
    // is left.
    if (size > 0 && !in.read(out.data(), size)) {
        out.clear();
        problem = "the file cannot be read";
        return false;
    }
    return true;
}

std::optional<std::string> CheckJsonText(std::string_view text, const TextLimits& limits) {
    if (text.size() > limits.maxBytes)
        return fmt::format("it is {0} bytes, more than the limit of {1}", text.size(), limits.maxBytes);
    int depth = 0;
    int64_t values = 0;
    bool inString = false, escaped = false;
    for (char ch : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (ch == '\\') escaped = true;
            else if (ch == '"') inString = false;
            continue;
        }
        switch (ch) {
            case '"': inString = true; break;
            case '[':
            case '{':
                if (++depth > limits.maxDepth) return fmt::format("it nests deeper than the limit of {0} levels", limits.maxDepth);
                // An opening bracket counts as a value too: [1,2,3] is one container and two
                // commas, 3 in all, and [] is 1.
                [[fallthrough]];
            case ',':
                if (++values > limits.maxValues) return fmt::format("it holds more than the limit of {0} values", limits.maxValues);
                break;
            case ']':
            case '}': --depth; break;
            default: break;
        }
    }
    return std::nullopt;
}

template <typename J>
std::optional<J> ParseJsonWithin(std::string_view text, const TextLimits& limits, std::string* problem) {
    if (auto bad = CheckJsonText(text, limits)) {
        if (problem) *problem = std::move(*bad);
        return std::nullopt;
    }
    // With exceptions turned off, bad text gives a discarded value, tested next.
    J doc = J::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) {
        if (problem) *problem = "it is not valid JSON";
        return std::nullopt;
    }
    return doc;
}

template std::optional<nlohmann::json> ParseJsonWithin(std::string_view, const TextLimits&, std::string*);
template std::optional<nlohmann::ordered_json> ParseJsonWithin(std::string_view, const TextLimits&, std::string*);

}  // namespace engine
