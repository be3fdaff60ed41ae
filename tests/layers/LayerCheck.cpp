/*
 * Turns a text table of "folder: allowed folders" lines into rules and reports the includes in a
 * source tree that break them. Parse fills allowed_ first, then checks the allowances and searches
 * for cycles, collecting problems in errors_ and throwing nothing for them, so a caller should
 * look at Errors() before relying on the rules. CheckTree then takes the folder of a file and the
 * folder of an include's target, maps both through RuleFor to the folders whose lines govern them,
 * and asks Allows about that pair.
 */
#include "layers/LayerCheck.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>

namespace Wirebuild::Layers {

namespace fs = std::filesystem;

namespace {

// Trimming '\r' as well lets a table with Windows line ends parse the same; a string of blanks
// alone gives an empty one.
std::string Trim(std::string_view s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string_view::npos) return {};
    const auto e = s.find_last_not_of(" \t\r");
    return std::string(s.substr(b, e - b + 1));
}

bool IsTop(const std::string& folder) { return folder.find('/') == std::string::npos; }

// Climbs one level: "engine/render" gives "engine", and "engine" gives the empty string, which is
// what ends the loop in RuleFor.
std::string Parent(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool IsSource(const fs::path& p) {
    static const std::set<std::string> kExtensions = {".h", ".hpp", ".cpp", ".cc", ".inl"};
    return kExtensions.count(p.extension().string()) > 0;
}

}  // namespace

LayerRules LayerRules::Parse(std::string_view text) {
    LayerRules rules;
    std::istringstream in{std::string(text)};
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        // Without a '#', find returns npos and substr keeps the whole line.
        std::string line = Trim(raw.substr(0, raw.find('#')));
        if (line.empty()) continue;
        const auto colon = line.find(':');
        std::string folder = colon == std::string::npos ? std::string() : Trim(line.substr(0, colon));
        // A missing colon leaves folder empty, so it is refused here too, and back() is reached
        // only for a non-empty name. A trailing slash is refused because Parent yields folders
        // without one and the lookup would not match.
        if (folder.empty() || folder.find(' ') != std::string::npos || folder.back() == '/') {
            rules.errors_.push_back("line " + std::to_string(lineNo) + ": expected \"folder: allowed folders\", got \"" +
                                    line + "\"");
            continue;
        }
        if (rules.allowed_.count(folder)) {
            rules.errors_.push_back("line " + std::to_string(lineNo) + ": " + folder + " has a second line");
            continue;
        }
        std::vector<std::string> allowed;
        // Nothing after the colon gives an empty list, which is valid: the folder may then include
        // only itself.
        std::istringstream words(line.substr(colon + 1));
        for (std::string w; words >> w;) allowed.push_back(w);
        rules.allowed_[folder] = std::move(allowed);
    }
    // An allowance must name a folder of the table (or a top folder above some), so a misspelt
    // name cannot quietly allow nothing.
    for (const auto& [folder, allowed] : rules.allowed_)
        for (const std::string& a : allowed) {
            const bool known = std::any_of(rules.allowed_.begin(), rules.allowed_.end(),
                                           [&](const auto& kv) { return rules.Covers(a, kv.first); });
            if (!known) rules.errors_.push_back(folder + " allows " + a + ", which is no folder of the table");
        }
    // Runs last because the edges depend on the complete table: an allowance can cover folders
    // whose lines come later.
    rules.FindCycles();
    return rules;
}

// An allowance covers the folder it names and, for the table's purposes, every folder with a line
// beneath it ("engine" allows engine/render).
bool LayerRules::Covers(const std::string& allowance, const std::string& folder) const {
    // The added slash keeps the match on whole path parts: "engine/ui" covers "engine/ui/text" but
    // not "engine/uikit".
    return folder == allowance || folder.rfind(allowance + "/", 0) == 0;
}

void LayerRules::FindCycles() {
    // Depth-first over "folder may include folder" edges; a grey folder met again closes a cycle.
    enum class Mark { White, Grey, Black };
    std::map<std::string, Mark> mark;
    // Each folder gets its mark before the search starts, so visit only changes existing entries
    // and its recursive loops over the map stay valid.
    for (const auto& kv : allowed_) mark[kv.first] = Mark::White;
    std::vector<std::string> path;
    std::function<void(const std::string&)> visit = [&](const std::string& f) {
        mark[f] = Mark::Grey;
        path.push_back(f);
        for (const auto& [to, m] : mark) {
            // Allows is true for a folder and itself, so without the first test every folder would
            // be reported as a cycle.
            if (to == f || !Allows(f, to)) continue;
            if (m == Mark::Grey) {
                // The cycle is the part of the path from the grey folder onward. For x: y, y: z,
                // z: x the visit of z meets x grey and reports "x -> y -> z -> x".
                auto start = std::find(path.begin(), path.end(), to);
                std::string cycle;
                for (auto it = start; it != path.end(); ++it) cycle += *it + " -> ";
                errors_.push_back("the table has a cycle: " + cycle + to);
            } else if (m == Mark::White) {
                visit(to);
            }
        }
        path.pop_back();
        // A black folder is finished and not entered again, so its cycles are not repeated from
        // another starting folder.
        mark[f] = Mark::Black;
    };
    for (const auto& kv : allowed_)
        if (mark[kv.first] == Mark::White) visit(kv.first);
}

std::vector<std::string> LayerRules::TopFolders() const {
    std::set<std::string> tops;
    for (const auto& kv : allowed_) tops.insert(kv.first.substr(0, kv.first.find('/')));
    return {tops.begin(), tops.end()};
}

std::optional<std::string> LayerRules::RuleFor(const std::string& folder) const {
    // Walks up to the nearest folder with a line: "engine/render/detail" is governed by
    // "engine/render" if it has no line of its own. "game/newstuff" without a line climbs to
    // "game" and gets none, even if "game" has one.
    for (std::string f = folder; !f.empty(); f = Parent(f)) {
        if (!allowed_.count(f)) continue;
        if (IsTop(f) && f != folder) return std::nullopt;  // a top folder's line is for its own files
        return f;
    }
    return std::nullopt;
}

bool LayerRules::Allows(const std::string& from, const std::string& to) const {
    if (from == to) return true;
    const auto it = allowed_.find(from);
    if (it == allowed_.end()) return false;
    return std::any_of(it->second.begin(), it->second.end(), [&](const std::string& a) { return Covers(a, to); });
}

std::string Violation::ToString() const {
    const std::string where = file + ":" + std::to_string(line) + ": ";
    return include.empty() ? where + reason : where + "#include \"" + include + "\" " + reason;
}

std::vector<Violation> CheckTree(const fs::path& root, const LayerRules& rules) {
    // The '#' must come first on the line apart from blanks, so an include behind "//" does not
    // match. Group 1 is the opening quote or bracket, group 2 the path.
    static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^">]+)[">])");
    const std::vector<std::string> tops = rules.TopFolders();
    std::vector<fs::path> files;
    for (const std::string& top : tops) {
        // The table may name a top folder this tree lacks; the directory iterator would throw on
        // it.
        if (!fs::is_directory(root / top)) continue;
        for (const auto& e : fs::recursive_directory_iterator(root / top))
            if (e.is_regular_file() && IsSource(e.path())) files.push_back(e.path());
    }
    // Directory iteration has no fixed order, so sorting keeps the reports the same between runs.
    std::sort(files.begin(), files.end());

    std::vector<Violation> out;
    for (const fs::path& file : files) {
        const std::string rel = fs::relative(file, root).generic_string();
        const std::optional<std::string> from = rules.RuleFor(Parent(rel));
        if (!from) {
            out.push_back({rel, 1, "", "is in " + Parent(rel) + ", a folder without a line in the layer table"});
            continue;
        }
        std::ifstream in(file);
        std::string text;
        int lineNo = 0;
        while (std::getline(in, text)) {
            ++lineNo;
            std::smatch m;
            if (!std::regex_search(text, m, kInclude)) continue;
            const std::string written = m[2];
            std::string target = written;
            // A quoted include next to the including file is read as the path it reaches.
            if (m[1] == "\"") {
                const fs::path beside = file.parent_path() / written;
                // From game/library, "../flow/GameCore.h" becomes "game/flow/GameCore.h". If no
                // such file lies beside the includer, the text is kept and taken as a path from
                // the root.
                if (fs::exists(beside)) target = fs::relative(fs::weakly_canonical(beside), fs::weakly_canonical(root)).generic_string();
            }
            const std::string top = target.substr(0, target.find('/'));
            if (target.find('/') == std::string::npos || std::find(tops.begin(), tops.end(), top) == tops.end())
                continue;  // a system or third-party header
            const std::optional<std::string> to = rules.RuleFor(Parent(target));
            if (!to) {
                out.push_back({rel, lineNo, written, "reaches " + Parent(target) + ", a folder without a line in the layer table"});
            } else if (!rules.Allows(*from, *to)) {
                std::string allowed;
                // AllowedBy throws for a folder without a line, but from came out of RuleFor and
                // so is a key of the table.
                for (const std::string& a : rules.AllowedBy(*from)) allowed += " " + a;
                out.push_back({rel, lineNo, written,
                               "reaches " + *to + ", which " + *from + " may not include (it may include:" +
                                   (allowed.empty() ? std::string(" nothing else") : allowed) + ")"});
            }
        }
    }
    return out;
}

}  // namespace Wirebuild::Layers
