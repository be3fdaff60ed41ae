// The one screen the program shows when it cannot go on (a boot scene, the main scene or the
// default font is missing or broken): a plain panel naming the file and the problem, drawn by the
// immediate-mode pass with its built-in font, so it needs no asset of its own. A key press, a
// click or closing the window ends the program; Application::Run() then exits with
// Application::FATAL_EXIT_CODE.
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/ImmediateGui.h"

namespace engine {

class FatalScreen : public Component, public ImmediateGuiDrawer {
public:
    std::string file;     // the file the program could not go on without
    std::string problem;  // what is wrong with it

    static void Reflect(TypeBuilder<FatalScreen>& t) { t.Field("file", &FatalScreen::file).Field("problem", &FatalScreen::problem); }

    void OnGui() override;

protected:
    void OnEnable() override { ImmediateGui::Register(this); }
    void OnDisable() override { ImmediateGui::Unregister(this); }
    void OnDestroy() override { ImmediateGui::Unregister(this); }
    void OnUpdate() override;
};

}  // namespace engine
