// Where the file of a font face is. On the desktop fontconfig finds it among the installed fonts;
// the browser has no fontconfig, so there a fixed table names the fonts packed with the game, one
// of which (the large CJK font) comes in its own package, fetched when text first needs it.
#pragma once

#include <optional>
#include <string>

namespace engine::detail {

struct FontFile {
    std::string path;
    int index = 0;  // the face inside a collection (.ttc)
};

// The file of the best face for a fontconfig-style pattern ("Family:style=Bold"); none when no face
// of that family is there (a generic family, "sans-serif", takes any face).
std::optional<FontFile> FindFontFile(const std::string& pattern);

// True when the pattern names a font that is packed apart and not here yet but may arrive (the web
// edition's CJK font; never on the desktop). RequestFontFile asks for its file to be fetched.
bool FontFileComesLater(const std::string& pattern);
void RequestFontFile(const std::string& pattern);

}  // namespace engine::detail
