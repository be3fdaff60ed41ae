// The folder layering of engine/ and game/, read from a table of allowed includes (docs/layers.txt)
// and checked against every source's #include lines, so a folder never starts depending on one
// above it without somebody changing the table on purpose.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Wirebuild::Layers {

class LayerRules {
public:
    // One "folder: allowed folders" line per folder; '#' starts a comment. Problems with the table
    // itself (a malformed line, a folder named twice, an allowed folder without a line, a cycle)
    // are collected in Errors().
    static LayerRules Parse(std::string_view text);

    const std::vector<std::string>& Errors() const { return errors_; }
    // The top folders the table speaks about ("engine", "game", ...), the ones a check walks.
    std::vector<std::string> TopFolders() const;

    // The folder whose line governs `folder` (a path relative to the tree root, '/' separated):
    // the folder itself or its nearest ancestor with a line, where a top folder's line covers only
    // its own files. None when no line covers it.
    std::optional<std::string> RuleFor(const std::string& folder) const;
    // Whether a source in rule folder `from` may include a file in rule folder `to`.
    bool Allows(const std::string& from, const std::string& to) const;
    const std::vector<std::string>& AllowedBy(const std::string& from) const { return allowed_.at(from); }

private:
    bool Covers(const std::string& allowance, const std::string& folder) const;
    void FindCycles();

    std::map<std::string, std::vector<std::string>> allowed_;
    std::vector<std::string> errors_;
};

struct Violation {
    std::string file;     // relative to the tree root
    int line = 0;
    std::string include;  // as written between the quotes or brackets; empty for a whole file
    std::string reason;

    std::string ToString() const;  // "file:line: #include "x" reason"
};

// Every #include of every source (.h .hpp .cpp .cc .inl) under the table's top folders of `root`
// that the table forbids, in file order. Includes outside the table's folders (system and
// third-party headers) are not its business.
std::vector<Violation> CheckTree(const std::filesystem::path& root, const LayerRules& rules);

}  // namespace Wirebuild::Layers
