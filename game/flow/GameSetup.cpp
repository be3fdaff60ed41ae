#include "game/GameSetup.h"

#include "engine/app/Application.h"

namespace Wirebuild {

void InstallGame(engine::Application& app) {
    // The boot scenes register here as the game grows.
    (void)app;
}

}  // namespace Wirebuild
