// Wires the game into the application: component types, scenes and the first scene to load.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "game/flow/GamePlayBase.h"

namespace engine {
class Application;
}

namespace Wirebuild {
void InstallGame(engine::Application& app);
// Registers every component type of the game, so its documents (scenes, prefabs, level archives)
// can be read; tools and the fuzzers that read or write them call it first.
void RegisterGameComponents();

// Makes a level of the player's model file ("small", "medium" or "large") in the levels folder
// beside the save and says where it is; none with the reason. The program's import step (linked
// in beside main) registers it; an edition without one cannot import.
using LevelImporter = std::function<std::optional<Quillon::Library::GamePlayBase::OwnLevel>(
    engine::Application& app, const std::string& file, const std::string& size, std::string& problem)>;
void SetLevelImporter(LevelImporter importer);
// --import FILE: makes the level before the run starts and chooses it, so the title's first PLAY
// (or the bot's) plays it. A model that cannot be used is one error line; the game starts as usual.
void ImportFromCommandLine(engine::Application& app);
}
