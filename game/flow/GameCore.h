// The core managers, made one per frame during boot: localized texts, the design tables, the input
// adaptors, the frame-rate lock, the effect manager and the shared materials.
#pragma once

#include <string>

#include "engine/scene/Routine.h"
#include "game/core/MonoBehaviorSingleton.h"

namespace Quillon::Library {

class GameCore : public MonoBehaviorSingleton<GameCore> {
public:
    bool hasInit = false;

    void Init();
    // Plays a sound effect through the audio manager ("Sound/win").
    static void PlaySound(const std::string& name);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    engine::Routine InitRoutine();
    bool running_ = false;
    bool quitHooked_ = false;
};

// Waits for the ad service, then loads "Startup" (the first scene).
class InitSDK : public engine::Component {
public:
    std::string nextScene = "Startup";
    static void Reflect(engine::TypeBuilder<InitSDK>& t) { t.Field("nextScene", &InitSDK::nextScene); }

protected:
    void OnUpdate() override;

private:
    bool loading_ = false;
};

// Initialises analytics and the core, then loads the main scene.
class Startup : public engine::Component {
public:
    std::string nextScene = "Main_Project_1";
    static void Reflect(engine::TypeBuilder<Startup>& t) { t.Field("nextScene", &Startup::nextScene); }

protected:
    void OnStart() override;
    engine::Routine Boot();
};

// Does the same first steps as Startup, then loads "Startup".
class Logo : public Startup {
public:
    Logo() { nextScene = "Startup"; }
    static void Reflect(engine::TypeBuilder<Logo>& t) { t.Base<Startup>(); }
};

}  // namespace Quillon::Library
