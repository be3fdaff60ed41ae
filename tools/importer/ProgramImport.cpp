// The program's import step: linked into the wirebuild program beside main, it gives the game
// the importer that --import uses (the game's own folders cannot reach the level compiler).
#include <filesystem>

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "game/GameSetup.h"
#include "tools/importer/LevelImport.h"

namespace {

std::optional<Quillon::Library::GamePlayBase::OwnLevel> ImportForGame(engine::Application& app, const std::string& file,
                                                                      const std::string& size, std::string& problem) {
    LevelImport::ImportOptions options;
    options.resources = app.ResourcesRoot();
    options.data = app.DataRoot();
    options.levels = (std::filesystem::path(app.SaveDir()) / "levels").string();
    ModelImport::ParseBuildSize(size, options.size);
    // Without a window the picture is drawn offscreen; with one it is drawn before the window opens.
    LevelImport::ImportResult result;
    if (!LevelImport::ImportLevel(file, options, result, problem)) {
        // The game's line names the file already.
        if (problem.rfind(file + ": ", 0) == 0) problem.erase(0, file.size() + 2);
        return std::nullopt;
    }
    if (!result.warning.empty()) engine::Log::Warning("{0}: {1}", file, result.warning);
    engine::Log::Info("Imported {0} as {1}: {2} blocks in {3} pieces on the {4} stage", file, result.archive,
                      result.level.blocks.size(), result.pieces, result.level.stage);
    Quillon::Library::GamePlayBase::OwnLevel level;
    level.archive = result.archive;
    level.templateName = result.templateName;
    level.size = result.level.stage;
    return level;
}

const bool registered = [] {
    Wirebuild::SetLevelImporter(ImportForGame);
    return true;
}();

}  // namespace
