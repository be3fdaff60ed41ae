// The play and result screens over the shipped assets: the UI scene of GameUiFixture, the screens'
// components registered, a level controller whose block counts a test sets, and recorders for the
// flow events and the UI sounds the screens ask for.
#pragma once

#include <map>
#include <string>

#include "GameUiFixture.h"
#include "engine/scene/Time.h"
#include "game/core/EventManager.h"
#include "game/flow/GamePlayBase.h"
#include "game/services/AudioResourcePool.h"
#include "game/ui/ButtonTool.h"
#include "game/ui/PlayScreensRegistration.h"

namespace gameuitest {

using Quillon::Library::BaseUI;
using Quillon::Library::ButtonTool;

using Quillon::Game::EventManager;
using Quillon::Game::QnEventType;

// A level whose built and total counts are whatever the test says; it counts its starts.
class CountedLevel : public Quillon::Library::GamePlayBase {
public:
    int built = 0, total = 0, starts = 0;
    void Load(std::function<void()> done) override {
        if (done) done();
    }
    void StartGame() override {
        ++starts;
        GamePlayBase::StartGame();
    }
    int CurrentBlocks() const override { return built; }
    int TotalBlocks() const override { return total; }
};

class PlayScreenFixture : public GameUiFixture {
protected:
    void SetUp() override {
        EventManager::Clear();
        GameUiFixture::SetUp();
        RegisterPlayScreenComponents();
        engine::Time::SetTimeScale(1.0f);
        level = world.CreateObject("Main")->AddComponent<CountedLevel>();
        for (QnEventType e : {QnEventType::NEXT_LEVEL, QnEventType::RESTART, QnEventType::TITLE_MENU,
                              QnEventType::ADS_CLOSE_ALL, QnEventType::GAMETIME_START})
            EventManager::AddListener(e, Quillon::Game::EventListener::Keyed(this, std::string(ToString(e)),
                                                                            [this, e] { ++sent[e]; }));
    }
    void TearDown() override {
        EventManager::Clear();
        engine::Time::SetTimeScale(1.0f);
        GameUiFixture::TearDown();
    }
    // Portrait or landscape, with a screen of the matching shape.
    void Orient(bool landscape) {
        DeviceOptions o;
        o.orientation = landscape ? "landscape" : "portrait";
        Device::Configure(o);
        Screen::SetSize(landscape ? 1280 : 720, landscape ? 720 : 1280);
        Layout();
    }
    void OnPhone() {
        DeviceOptions o;
        o.orientation = Device::IsLandscape() ? "landscape" : "portrait";
        o.kind = PlatformKind::Phone;
        o.system = DeviceSystem::Android;
        Device::Configure(o);
    }
    // Forgets which sounds were asked for; SoundAsked tells whether one was since.
    void ForgetSounds() { Quillon::Game::AudioResourcePool::Instance()->dictClips.clear(); }
    bool SoundAsked(const std::string& name) { return Quillon::Game::AudioResourcePool::Instance()->Has(name); }
    void Frames(int n, double seconds = 1.0 / 30) {
        for (int i = 0; i < n; ++i) Frame(seconds);
    }
    SceneObject* Find(Component* screen, const std::string& path) {
        Transform* t = screen->GetTransform().Find(path);
        return t ? &t->Owner() : nullptr;
    }

    CountedLevel* level = nullptr;
    std::map<QnEventType, int> sent;
};

}  // namespace gameuitest
