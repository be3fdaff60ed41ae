// A title scene's component that leaves for the main scene: at once, on a key or button press, or
// when StartGame() is called (a button bound to it).
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

class GameTitle : public engine::Component {
public:
    std::string sceneName = "Main_Project_1";
    engine::SceneObject* gameTitleRoot = nullptr;  // the title art
    bool neededPressKey = false;                   // false: the scene is left at once

    static void Reflect(engine::TypeBuilder<GameTitle>& t);

    void StartGame();

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    void LeaveForScene();
    bool leaving_ = false;
};
