// wirebuild: the game's entry point.
#include "engine/app/Application.h"
#include "game/GameSetup.h"
#ifdef WIREBUILD_EDITOR
#include "game/editor/EditorSetup.h"
#endif

int main(int argc, char** argv) {
    engine::Application app;
    // The game first: it names the assets the start-up check looks for.
    Wirebuild::InstallGame(app);
#ifdef WIREBUILD_EDITOR
    // --edit [SOURCE] opens the level editor instead.
    if (auto source = Wirebuild::TakeEditOption(argc, argv))
        Wirebuild::InstallEditor(app, *source, Wirebuild::RegisterGameComponents);
#endif
    if (auto code = app.Configure(argc, argv)) return *code;
    Wirebuild::ImportFromCommandLine(app);
#ifdef WIREBUILD_EDITOR
    Wirebuild::OfferEditing(app);
#endif
    return app.Run();
}
