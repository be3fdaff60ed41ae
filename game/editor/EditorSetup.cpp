#include "game/editor/EditorSetup.h"

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <vector>

#include "engine/app/Application.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"
#include "game/data/StaticTables.h"
#include "game/data/TextLoader.h"
#include "game/editor/LevelEditor.h"
#include "game/ui/UIDev.h"
#include "tools/levelcompiler/LevelCompiler.h"
#include "tools/levelcompiler/LevelEdit.h"

namespace Wirebuild {

namespace fs = std::filesystem;

namespace {

// A new level's number and stage.
constexpr int NEW_LEVEL_NUMBER = 900;
constexpr const char* NEW_LEVEL_SIZE = "M";

// The shipped sources compile into the game's own data; any other source into "data" beside it.
LevelCompiler::CompileOptions OptionsFor(const engine::Application& app, const std::string& source) {
    LevelCompiler::CompileOptions o;
    o.resources = app.ResourcesRoot();
    std::error_code ec;
    const fs::path models = fs::weakly_canonical(fs::path(app.AssetsRoot()) / "models", ec);
    const fs::path dir = fs::weakly_canonical(fs::absolute(source).parent_path(), ec);
    if (dir == models) {
        o.data = app.DataRoot();
    } else {
        o.data = (dir / "data").string();
        // Out of the game's tree, a save does not write into the game's block materials.
        o.checkMaterialsOnly = true;
    }
    return o;
}

void StartEditor(engine::Application& app, std::string source) {
    engine::AssetStore* store = engine::AssetStore::Current();
    if (!store) {
        engine::Log::Error("[Editor] There is no asset store to open levels with");
        return;
    }
    if (source.empty()) source = (fs::path(app.SaveDir()) / "levels" / "new.level").string();
    LevelCompiler::StageLookup stages = LevelCompiler::StagesOf(*store);
    std::optional<LevelCompiler::LevelEdit> edit;
    std::string size = NEW_LEVEL_SIZE;
    std::error_code ec;
    if (fs::exists(source, ec)) {
        LevelCompiler::SourceError error;
        edit = LevelCompiler::LevelEdit::Open(source, stages, error);
        std::optional<LevelCompiler::LevelSource> read = edit ? LevelCompiler::ReadLevelSource(source, stages, error) : std::nullopt;
        if (!edit || !read) {
            engine::Log::Error("[Editor] The level {0} cannot be opened: {1}", source, error.Text());
            LevelEditor::Refuse(error.Text());
            edit.reset();
        } else {
            size = read->size;
        }
    } else {
        fs::create_directories(fs::absolute(source).parent_path(), ec);
        std::string error;
        edit = LevelCompiler::LevelEdit::New(source, NEW_LEVEL_NUMBER, size, stages, error);
        if (!edit) {
            engine::Log::Error("[Editor] A new level cannot be made at {0}: {1}", source, error);
            LevelEditor::Refuse(error);
        }
    }
    if (edit) {
        engine::Log::Info("[Editor] Editing {0}", source);
        LevelEditor::Open(std::move(*edit), size, OptionsFor(app, source));
    }
    engine::SceneObject* screen = app.GetWorld().CreateObject("Level Editor");
    screen->AddComponent<LevelEditor>();
}

// The scene the developer overlay's EDIT loads: the editor on the source chosen just before.
constexpr const char* EDITOR_SCENE = "LevelEditor";
std::string overlaySource;

// The declaration under assets/models of the level numbered `number` ("" when none is).
std::string SourceOfLevel(const engine::Application& app, int number) {
    std::error_code ec;
    std::vector<fs::path> files;
    for (const auto& f : fs::directory_iterator(fs::path(app.AssetsRoot()) / "models", ec))
        if (f.path().extension() == ".level") files.push_back(f.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
        std::istringstream text(LevelCompiler::ReadTextFile(f.string()).value_or(""));
        for (std::string line; std::getline(text, line);) {
            std::istringstream words(line);
            std::string word;
            int n = 0;
            if (words >> word && word == "level" && words >> n) {
                if (n == number) return (fs::path("models") / f.filename()).string();
                break;
            }
        }
    }
    return {};
}

// EDIT in the developer overlay: the designed level picked there (its number from the stage table)
// opens in the editor in place of the game's scene.
bool EditPickedLevel(int pick) {
    engine::Application* app = engine::Application::Current();
    auto* stages = Quillon::Library::StageInfoListDataManager::Instance();
    Quillon::Library::StageInfoListData stage;
    if (!app || !stages || !stages->TryGetValue(pick, stage)) {
        engine::Log::Warning("[Editor] Level {0} is no designed level with a source to edit", pick);
        return false;
    }
    std::string source = SourceOfLevel(*app, stage.LevelPrefabID);
    if (source.empty()) {
        engine::Log::Warning("[Editor] No level source under models is numbered {0}", stage.LevelPrefabID);
        return false;
    }
    overlaySource = (fs::path(app->AssetsRoot()) / source).string();
    app->GetWorld().LoadScene(EDITOR_SCENE);
    return true;
}

}  // namespace

void OfferEditing(engine::Application& app) {
    app.GetWorld().RegisterScene(EDITOR_SCENE, [&app](engine::World&, engine::Scene&) {
        StartEditor(app, overlaySource);
        return true;
    });
    UIDev::editLevelSink = EditPickedLevel;
}

std::optional<std::string> TakeEditOption(int& argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) != "--edit") continue;
        std::string source;
        int taken = 1;
        if (i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0) {
            source = argv[i + 1];
            taken = 2;
        }
        for (int j = i; j + taken <= argc; ++j) argv[j] = j + taken < argc ? argv[j + taken] : nullptr;
        argc -= taken;
        return source;
    }
    return std::nullopt;
}

void InstallEditor(engine::Application& app, const std::string& source, std::function<void()> registerComponents) {
    // The game's components first (the stage's bounds object is made of them), then the editor
    // instead of the game's first scene.
    app.onStart = [source, registerComponents](engine::Application& a) {
        if (registerComponents) registerComponents();
        Quillon::Library::TextLoader::SetFolders(a.AssetsRoot(), a.SaveDir());
        StartEditor(a, source);
    };
}

}  // namespace Wirebuild
