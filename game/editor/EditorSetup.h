// `wirebuild --edit [SOURCE]`: the program opens the level editor instead of the game's first
// scene. SOURCE is a level's declaration (a shipped one under assets/models, or any other path);
// a path where nothing is yet, or none at all (then "<save dir>/levels/new.level"), starts a new
// empty level on the middle-sized stage.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace engine {
class Application;
}

namespace Wirebuild {

// Takes "--edit" and the path after it (when it is no other option) out of the command line;
// none when the command line does not ask for the editor, else the path ("" for a new level).
std::optional<std::string> TakeEditOption(int& argc, char** argv);

// After InstallGame: the run starts in the editor on `source`, once `registerComponents` has made
// the game's component types known (the stage's bounds object is made of them).
void InstallEditor(engine::Application& app, const std::string& source, std::function<void()> registerComponents);

// The developer overlay's EDIT: opens the designed level it has picked in the editor, in place of
// the game's scene. Set up once the program is configured (any run, not only --edit).
void OfferEditing(engine::Application& app);

}  // namespace Wirebuild
