// wirebuild: the game's entry point.
#include "engine/app/Application.h"
#include "game/GameSetup.h"

int main(int argc, char** argv) {
    engine::Application app;
    // The game first: it names the assets the start-up check looks for.
    Wirebuild::InstallGame(app);
    if (auto code = app.Configure(argc, argv)) return *code;
    Wirebuild::ImportFromCommandLine(app);
    return app.Run();
}
