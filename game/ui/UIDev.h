// The developer overlay: F2 toggles it, it measures how long the current level has been played and
// prepares the immediate-mode "Button" style scaled to the screen. While shown it draws one window:
// the metrics (frame rate, draw calls, instances, bodies, routines, the main process state), a level
// picker that plays the chosen level at once, and the switch that builds the unbuilt block nearest
// the builder by itself. Its object starts inactive; the program's --dev flag activates it.
#pragma once

#include <functional>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/ImmediateGui.h"

class UIDev : public engine::Component, public engine::ImmediateGuiDrawer {
public:
    float scale = 1;
    float buttonWidth = 150, buttonHeight = 50;
    int fontSize = 20;
    engine::GuiStyle* style = nullptr;
    int indexRow = -1, indexCol = -1, indexRowOfGroup = -1;
    bool show = false;
    bool gametimeStart = false;
    float gametime = 0;
    int levelIndex = 0;
    std::string playerControllerMoveSpeed = "1";

    // What the level controller and the main process tell the overlay (set by them at start-up).
    static inline std::function<int()> levelIndexSource;
    static inline std::function<bool()> levelPlayingSource;
    static inline std::function<std::string()> stateNameSource;
    // The developer controls the game wires in: how many levels the picker offers, playing the
    // level of an index (0-based), and the build-nearest-block switch.
    static inline std::function<int()> levelCountSource;
    static inline std::function<bool(int)> playLevelSink;
    // Opens the picked designed level in the level editor (set only where the program has one).
    static inline std::function<bool(int)> editLevelSink;
    static inline std::function<bool()> devBuildSource;
    static inline std::function<void(bool)> devBuildSink;

    int pickLevel = 1;  // the picker's level, counted from 1 as the player sees it

    static void Reflect(engine::TypeBuilder<UIDev>& t);

    void OnOpenDevUI() { show = !show; }
    // Plays the picker's level now (from the title or in the middle of a level); false when the
    // game can't change level at this moment.
    bool PlayPickedLevel();
    bool DevBuild() const { return devBuildSource && devBuildSource(); }
    void SetDevBuild(bool on);
    void OnGui() override;
    // The frame rate the metrics window shows (smoothed).
    float Fps() const { return fps_; }

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnUpdate() override;

private:
    void OnGameTimeStart();
    void OnGameTimeEnd();
    void DrawWindow();
    float fps_ = 0;
};
