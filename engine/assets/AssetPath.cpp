/*
 * Splits a relative path at each slash and answers with the first reason to refuse it, and has two
 * text helpers to join paths and to show them in messages; the disk is not touched.
 */
#include "engine/assets/AssetPath.h"

#include <fmt/format.h>

namespace engine {

std::optional<std::string> CheckRelativePath(std::string_view path) {
    if (path.empty()) return "the path is empty";
    for (unsigned char ch : path) {
        if (ch == 0) return "the path holds a NUL byte";
        if (ch < 0x20 || ch == 0x7F) return "the path holds a control character";
        if (ch == '\\') return "the path holds a backslash";
    }
    if (path.front() == '/') return "the path is absolute";
    if (path.size() >= 2 && path[1] == ':') return "the path is absolute";
    // Compares whole segments: "a/../b" is refused while "a..b/c" passes. A trailing slash gives
    // one empty last segment, which passes.
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string_view segment = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (segment == "..") return "the path leaves its folder";
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return std::nullopt;
}

std::string JoinPath(std::string_view dir, std::string_view name) {
    std::string out(dir);
    if (!out.empty() && out.back() != '/') out += '/';
    out += name;
    return out;
}

std::string PrintablePath(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    // As unsigned char, bytes from 0x80 up stay as they are; a tab becomes \x09.
    for (unsigned char ch : path) {
        if (ch < 0x20 || ch == 0x7F) out += fmt::format("\\x{:02X}", ch);
        else out += static_cast<char>(ch);
    }
    return out;
}

}  // namespace engine
