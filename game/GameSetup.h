// Wires the game into the application: component types, scenes and the first scene to load.
#pragma once

namespace engine {
class Application;
}

namespace Wirebuild {
void InstallGame(engine::Application& app);
}
