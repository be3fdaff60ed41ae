// Wires the game into the application: component types, scenes and the first scene to load.
#pragma once

namespace engine {
class Application;
}

namespace Wirebuild {
void InstallGame(engine::Application& app);
// Registers every component type of the game, so its documents (scenes, prefabs, level archives)
// can be read; tools and the fuzzers that read or write them call it first.
void RegisterGameComponents();
}
