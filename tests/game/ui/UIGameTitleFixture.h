// The title screen as the menu state opens it: the shipped screen asset under the main scene's UI
// canvas, with an event recorder and a level controller that notes what it was asked to do.
#pragma once

#include "GameUiFixture.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/app/RenderAssetKinds.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiAssets.h"
#include "game/core/EventManager.h"
#include "game/flow/GamePlayBase.h"
#include "game/services/AudioResourcePool.h"
#include "game/ui/ButtonTool.h"
#include "game/ui/TitleScreenRegistration.h"
#include "game/ui/UIGameSetting.h"
#include "game/ui/UIGameTitle.h"

namespace titletest {

using namespace engine;
using Quillon::Library::UIManager;
using Quillon::Game::EventManager;
using Quillon::Game::QnEventType;

// Remembers the events it heard, with their float payloads (-1 without one).
class EventRecorder {
public:
    void Listen(QnEventType type) {
        EventManager::AddListener(type, Quillon::Game::EventListener::Keyed(
                                            this, "record" + std::to_string(int(type)),
                                            [this, type](const Quillon::Game::QnEventPayload& p) {
                                                heard.push_back({type, Quillon::Game::PayloadFloat(p, -1.0f)});
                                            }));
    }
    int Count(QnEventType type) const {
        int n = 0;
        for (auto& [t, v] : heard) n += t == type;
        return n;
    }
    std::vector<std::pair<QnEventType, float>> heard;
};

// Notes each EnterGame and whether the loading screen was up at that moment.
class RecordingLevelController : public Quillon::Library::GamePlayBase {
public:
    int enterCalls = 0;
    bool loadingShownAtEnter = false;
    void Load(std::function<void()> done) override {
        if (done) done();
    }
    void EnterGame() override {
        ++enterCalls;
        auto* ui = UIManager::Instance();
        auto* loading = ui->HasUI(UIManager::LOADING_UI) ? ui->LoadUI(UIManager::LOADING_UI, true) : nullptr;
        loadingShownAtEnter = loading && loading->Owner().ActiveInHierarchy();
    }
};

class TitleFixture : public gameuitest::GameUiFixture {
protected:
    void SetUp() override {
        Quillon::Game::EventManager::Clear();
        GameUiFixture::SetUp();
        // Pictures and fonts the screens name, as the program's services register them.
        RegisterRenderAssetKinds(*store);
        EnsureUiAssetLoaders(*store);
        RegisterTitleScreenComponents();
    }
    void TearDown() override {
        Quillon::Game::EventManager::Clear();
        GameUiFixture::TearDown();
    }
    void UseOrientation(bool landscape) {
        DeviceOptions d;
        d.orientation = landscape ? "landscape" : "portrait";
        Device::Configure(d);
        Screen::SetSize(landscape ? 1280 : 720, landscape ? 720 : 1280);
    }
    // Opens the title screen as the menu state does and runs its first frame.
    UIGameTitle* OpenTitle() {
        title = manager->LoadUI<UIGameTitle>("UIGameTitle");
        manager->ShowUI("UIGameTitle");
        Frame();
        Layout();
        return title;
    }
    bool LoadingShown() {
        if (!manager->HasUI(UIManager::LOADING_UI)) return false;
        return manager->LoadUI(UIManager::LOADING_UI, true)->Owner().ActiveInHierarchy();
    }
    RecordingLevelController* AddLevelController() {
        return world.CreateObject("MainProcess")->AddComponent<RecordingLevelController>();
    }
    bool SoundAsked(const std::string& name) { return Quillon::Game::AudioResourcePool::Instance()->Has(name); }
    void ForgetSounds() { Quillon::Game::AudioResourcePool::Instance()->dictClips.clear(); }

    UIGameTitle* title = nullptr;
};

}  // namespace titletest
