// wirebuild: the game's entry point.
#include "engine/app/Application.h"
#include "game/GameSetup.h"

int main(int argc, char** argv) {
    engine::Application app;
    if (auto code = app.Configure(argc, argv)) return *code;
    Wirebuild::InstallGame(app);
    return app.Run();
}
