// Checks on the paths that content and callers hand to the asset layer: built-in store paths
// ("Prefab/UI/UIGameTitle"), data-folder paths ("Standalone/Level/level_007.ab") and archive entries.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Why the relative path is refused, or nothing when it is fine: empty, absolute ("/x", "C:\x"),
// leaving its root (".." segments), holding a NUL or other control byte, or a backslash.
std::optional<std::string> CheckRelativePath(std::string_view path);

// "a/b" + "c" -> "a/b/c" (no separator added when `dir` is empty or already ends with '/').
std::string JoinPath(std::string_view dir, std::string_view name);

// Text of a path for a log message: control bytes shown as \xNN, so a NUL never cuts the message.
std::string PrintablePath(std::string_view path);

}  // namespace engine
