// The layer table of docs/layers.txt against the real tree, and the check itself against a fixture
// tree (a stand-in for the sources) with planted includes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "layers/LayerCheck.h"

namespace fs = std::filesystem;
using Wirebuild::Layers::CheckTree;
using Wirebuild::Layers::LayerRules;
using Wirebuild::Layers::Violation;

namespace {

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

LayerRules RealRules() { return LayerRules::Parse(ReadFile(fs::path(WIREBUILD_SOURCE_DIR) / "docs/layers.txt")); }

std::string Joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
}

std::string Joined(const std::vector<Violation>& vs) {
    std::string s;
    for (const auto& v : vs) s += v.ToString() + "\n";
    return s;
}

// A throwaway source tree; files are written relative to it and it is removed afterwards.
class FixtureTree {
public:
    FixtureTree() {
        std::random_device rd;
        root_ = fs::temp_directory_path() / ("wirebuild_layers_" + std::to_string(rd()));
        fs::create_directories(root_);
    }
    ~FixtureTree() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    void Write(const std::string& rel, const std::string& text) {
        fs::create_directories((root_ / rel).parent_path());
        std::ofstream(root_ / rel) << text;
    }
    const fs::path& Root() const { return root_; }

private:
    fs::path root_;
};

}  // namespace

TEST(LayerCheckTest, TheRealTreeKeepsItsLayers) {
    const LayerRules rules = RealRules();
    ASSERT_TRUE(rules.Errors().empty()) << Joined(rules.Errors());
    const std::vector<Violation> found = CheckTree(WIREBUILD_SOURCE_DIR, rules);
    EXPECT_TRUE(found.empty()) << "Includes against docs/layers.txt:\n" << Joined(found);
}

TEST(LayerCheckTest, PlantedIncludesInAFixtureTreeAreNamedByFileLineAndInclude) {
    struct Case {
        const char* file;
        const char* text;
        int line;             // 0: the file passes
        const char* include;  // the include named in the failure
    };
    const Case cases[] = {
        // Upward inside the game: the screens below the flow, the save code below the screens.
        {"game/ui/Screen.cpp", "#include \"game/ui/Screen.h\"\n\n#include \"game/flow/GamePlayBase.h\"\n", 3,
         "game/flow/GamePlayBase.h"},
        {"game/data/Save.cpp", "// saves\n#include <vector>\n  #  include \"game/ui/UIManager.h\"\n", 3, "game/ui/UIManager.h"},
        // Sideways the wrong way among the middle folders, and back into the foundation's users.
        {"game/data/Setting.h", "#include \"game/services/Language.h\"\n", 1, "game/services/Language.h"},
        {"game/core/Bus.h", "#include <game/data/Table.h>\n", 1, "game/data/Table.h"},
        // The engine never includes the game; an engine module never one above it.
        {"engine/render/detail/Gl.cpp", "#include \"engine/render/Mesh.h\"\n#include \"game/core/EventManager.h\"\n", 2,
         "game/core/EventManager.h"},
        {"engine/scene/World.cpp", "#include \"engine/physics/Body.h\"\n", 1, "engine/physics/Body.h"},
        // A relative path is read as the folder it reaches.
        {"game/library/Tween.cpp", "#include \"../flow/GameCore.h\"\n", 1, "../flow/GameCore.h"},
        // Includes of a folder the table does not know, and a file in such a folder.
        {"game/ui/Hud.cpp", "#include \"game/newstuff/Thing.h\"\n", 1, "game/newstuff/Thing.h"},
        {"game/newstuff/Thing.cpp", "#include \"engine/core/Log.h\"\n", 1, ""},
        // Allowed: its own folder, folders below, the engine, the root over everything, third parties.
        {"game/gameplay/GamePlay.cpp",
         "#include \"game/gameplay/GamePlay.h\"\n#include \"game/flow/GamePlayBase.h\"\n#include \"engine/ui/Text.h\"\n", 0, ""},
        {"game/GameSetup.cpp", "#include \"game/GameSetup.h\"\n#include \"game/gameplay/GamePlay.h\"\n", 0, ""},
        {"engine/app/App.cpp", "#include \"engine/ui/Canvas.h\"\n#include <fmt/format.h>\n#include \"imgui.h\"\n", 0, ""},
        {"game/ui/Notes.cpp", "// #include \"game/flow/GameCore.h\" would stand above us\n", 0, ""},
    };
    const LayerRules rules = RealRules();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        FixtureTree tree;
        tree.Write("game/flow/GameCore.h", "// a file for the relative include to reach\n");
        tree.Write(c.file, c.text);
        const std::vector<Violation> found = CheckTree(tree.Root(), rules);
        if (c.line == 0) {
            EXPECT_TRUE(found.empty()) << Joined(found);
            continue;
        }
        ASSERT_EQ(found.size(), 1u) << Joined(found);
        EXPECT_EQ(found[0].file, c.file);
        EXPECT_EQ(found[0].line, c.line);
        EXPECT_EQ(found[0].include, c.include);
        EXPECT_NE(found[0].ToString().find(std::string(c.file) + ":" + std::to_string(c.line) + ":"), std::string::npos)
            << found[0].ToString();
    }
}

TEST(LayerCheckTest, ATableWithACycleAMisspeltFolderOrABadLineIsRefused) {
    const struct {
        const char* table;
        const char* error;
    } cases[] = {
        {"a/x: a/y\na/y: a/z\na/z: a/x\n", "cycle"},
        {"a/x:\na/y: a/xx\n", "a/xx, which is no folder"},
        {"a/x:\na/x: a/y\na/y:\n", "second line"},
        {"a/x a/y\n", "expected"},
    };
    for (const auto& c : cases) {
        const LayerRules rules = LayerRules::Parse(c.table);
        EXPECT_NE(Joined(rules.Errors()).find(c.error), std::string::npos) << c.table << "\n" << Joined(rules.Errors());
    }
    EXPECT_TRUE(LayerRules::Parse("# layers\na/x:\na/y: a/x # above x\nb: a\n").Errors().empty());
}
