/*
 * Collects play time and frame rate and draws them with level controls in an ImGui window.
 * OnCreate computes sizes and switches the object off; enabling it connects the game-time events
 * and registers it as a drawer, and disabling undoes both. OnUpdate then gathers the numbers that
 * OnGui shows. Everything about the game comes and goes through the static functions, each tested
 * before it is called, so the overlay also runs with none of them set.
 */
#include "game/ui/UIDev.h"

#include <imgui.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "game/core/EventManager.h"

using Quillon::Game::EventListener;
using Quillon::Game::EventManager;
using Quillon::Game::QnEventType;

void UIDev::Reflect(engine::TypeBuilder<UIDev>& t) {
    t.Field("show", &UIDev::show).Field("playerControllerMoveSpeed", &UIDev::playerControllerMoveSpeed);
}

// Sizes are relative to a screen 720 wide: at 1080 the scale is 1.5, buttons are 225 by 75 and the
// font size is 30.
void UIDev::OnCreate() {
    Owner().SetActive(false);
    scale = static_cast<float>(engine::Screen::Width()) / 720.0f;
    buttonWidth = 150 * scale;
    buttonHeight = 50 * scale;
    fontSize = static_cast<int>(20 * scale);
}

void UIDev::OnEnable() {
    EventManager::AddListener(QnEventType::GAMETIME_START, EventListener::Bind(this, &UIDev::OnGameTimeStart));
    EventManager::AddListener(QnEventType::GAMETIME_END, EventListener::Bind(this, &UIDev::OnGameTimeEnd));
    levelIndex = levelIndexSource ? levelIndexSource() : 0;
    engine::ImmediateGui::Register(this);
}

// Each removal must name the same event, object and method as its AddListener in OnEnable.
void UIDev::OnDisable() {
    EventManager::RemoveListener(QnEventType::GAMETIME_START, EventListener::Bind(this, &UIDev::OnGameTimeStart));
    EventManager::RemoveListener(QnEventType::GAMETIME_END, EventListener::Bind(this, &UIDev::OnGameTimeEnd));
    engine::ImmediateGui::Unregister(this);
}

// Keeps a destroyed overlay out of the drawer list even if OnDisable did not run first.
void UIDev::OnDestroy() { engine::ImmediateGui::Unregister(this); }

void UIDev::OnGameTimeStart() {
    gametimeStart = true;
    gametime = 0;
}

void UIDev::OnGameTimeEnd() { gametimeStart = false; }

void UIDev::OnUpdate() {
    if (engine::Input* in = engine::Input::Current(); in && in->GetKeyDown(engine::KeyCode::F2)) show = !show;
    // Scaled time, so a stopped game clock adds nothing to the play time; the frame rate below
    // uses unscaled time and goes on working.
    if (gametimeStart) gametime += engine::Time::DeltaTime();
    const float dt = engine::Time::UnscaledDeltaTime();
    // The first sample is taken whole, later ones move the value by a tenth of the difference: at
    // 60, a frame of 0.05 s (20 fps) gives 56. A zero dt is skipped, as it can't be divided by.
    if (dt > 0) fps_ = fps_ <= 0 ? 1.0f / dt : fps_ + (1.0f / dt - fps_) * 0.1f;
}

void UIDev::OnGui() {
    if (levelPlayingSource && levelPlayingSource()) {
        // The pointer is kept, so the skin's style is changed only the first time a level is seen
        // playing.
        if (!style) {
            style = &engine::GuiSkin::Current().GetStyle("Button");
            style->fontSize = fontSize;
            style->normalTextColor = engine::Color::White();
        }
        indexRow = -1;
        indexCol = -1;
    }
    if (show) DrawWindow();
}

bool UIDev::PlayPickedLevel() {
    const int count = levelCountSource ? levelCountSource() : 0;
    if (!playLevelSink || count <= 0) {
        engine::Log::Warning("[UIDev] There are no levels to pick from");
        return false;
    }
    // The level count may have changed since the pick. The sink takes an index from 0, so level 7
    // is passed as 6.
    pickLevel = std::clamp(pickLevel, 1, count);
    return playLevelSink(pickLevel - 1);
}

void UIDev::SetDevBuild(bool on) {
    if (devBuildSink) devBuildSink(on);
    engine::Log::Info("[UIDev] Build nearest block {0}", on ? "on" : "off");
}

void UIDev::DrawWindow() {
    ImGui::SetNextWindowPos({10, 10}, ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowBgAlpha(0.75f);
    // ImGui needs End after every Begin, even when Begin returns false for a collapsed window.
    // Passing show lets the window's close button clear it.
    if (!ImGui::Begin("Developer", &show, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings)) {
        ImGui::End();
        return;
    }
    ImGui::SetWindowFontScale(std::max(1.0f, scale));
    ImGui::Text("fps        %.1f", fps_);
    if (engine::Renderer* r = engine::Renderer::Current()) {
        ImGui::Text("draw calls %d", r->LastFrame().drawCalls);
        ImGui::Text("instances  %d", r->LastFrame().instances);
    }
    if (engine::PhysicsWorld* p = engine::PhysicsWorld::CurrentOrNull()) ImGui::Text("bodies     %d", p->Counters().bodies);
    ImGui::Text("routines   %d", Owner().GetWorld().Counters().routines);
    // The temporary string lives until the call ends, so its c_str is valid here.
    ImGui::Text("state      %s", stateNameSource ? stateNameSource().c_str() : "-");
    ImGui::Text("level      %d  played %.1f s", levelIndex, gametime);
    ImGui::Separator();
    // Read from the source each frame; the checkbox edits only this copy, and SetDevBuild passes a
    // change on.
    bool build = DevBuild();
    if (ImGui::Checkbox("Build nearest block", &build)) SetDevBuild(build);
    if (const int count = levelCountSource ? levelCountSource() : 0; count > 0) {
        pickLevel = std::clamp(pickLevel, 1, count);
        ImGui::SliderInt("##level", &pickLevel, 1, count, "level %d");
        ImGui::SameLine();
        if (ImGui::Button("Play")) PlayPickedLevel();
        if (editLevelSink) {
            ImGui::SameLine();
            // This sink gets the number counted from 1, unlike playLevelSink.
            if (ImGui::Button("Edit")) editLevelSink(pickLevel);
        }
    }
    ImGui::End();
}
