// The run's own services: the run record behind the summary's levels (always) and the autoplay bot
// (with --autoplay). The game root calls this once the engine services exist.
#pragma once

namespace engine {
class Application;
}

void InstallAutoplay(engine::Application& app);
