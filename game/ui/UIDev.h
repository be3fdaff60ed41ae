// The developer overlay: F2 toggles it, it measures how long the current level has been played and
// prepares the immediate-mode "Button" style scaled to the screen. While shown it draws a metrics
// window (frame rate, draw calls, instances, bodies, routines, the main process state).
// Its object starts inactive; something activates it to use it.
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

    static void Reflect(engine::TypeBuilder<UIDev>& t);

    void OnOpenDevUI() { show = !show; }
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
    void DrawMetrics();
    float fps_ = 0;
};
