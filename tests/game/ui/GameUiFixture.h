// A main scene as the game builds it: the asset store on the shipped assets, the tagged UI camera
// and canvas, an event system, the localized texts, and the screen manager.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/assets/AssetStore.h"
#include "engine/platform/Device.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasTree.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/data/TextLoader.h"
#include "game/services/LocalizationManager.h"
#include "game/ui/UIManager.h"
#include "game/ui/UiRegistration.h"

namespace gameuitest {

using namespace engine;
using Quillon::Library::UIManager;

// Sets up a world with camera, canvas, event system, texts and screen manager, so that derived
// tests can open shipped screens and tap on them. Order matters in SetUp: the world becomes
// current and the components are registered before objects are made, and the manager is
// initialised once the tagged objects exist. TapOn feeds the event system directly, while Frame
// steps the world.
class GameUiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        world.MakeCurrent();
        // Device settings are global, so they are reset here and in TearDown to keep one test's
        // device from reaching the next.
        Device::Configure({});
        Screen::SetSize(720, 1280);
        Quillon::Library::TextLoader::SetFolders(std::string(WIREBUILD_SOURCE_DIR) + "/assets", "/tmp");
        store = std::make_unique<AssetStore>(std::string(WIREBUILD_SOURCE_DIR) + "/assets/Resources",
                                             std::string(WIREBUILD_SOURCE_DIR) + "/assets/data");
        RegisterGameUiComponents();
        SceneObject* cam = world.CreateObject("UICamera");
        cam->SetTag("UICameraCanvas");
        cam->AddComponent<Camera>();
        canvasObject = world.CreateObject("UICanvas");
        canvasObject->SetTag("UICameraCanvas");
        canvasObject->AddComponent<RectTransform>();
        canvasObject->AddComponent<Canvas>();
        canvasObject->AddComponent<CanvasScaler>();
        events = world.CreateObject("EventSystem")->AddComponent<EventSystem>();
        Quillon::Library::LocalizationManager::Instance()->LoadAllLocalizedText();
        manager = UIManager::Instance();
        manager->Init();
        Layout();
    }
    void TearDown() override { Device::Configure({}); }

    // Uses the screen size of the moment, so a test that changes it must lay out again before
    // reading rectangles.
    void Layout() { CanvasTree::LayoutAll({float(Screen::Width()), float(Screen::Height())}); }
    // Presses and releases at the centre of an object's rectangle.
    void TapOn(SceneObject* o) {
        // Without a fresh layout the rectangle could be out of date and the tap land elsewhere.
        Layout();
        Vector2 p = o->GetComponent<RectTransform>()->WorldRect().Center();
        UiFrameInput in;
        // The tap is a point, not a target: whatever lies on top there receives it, so a covered
        // object hears nothing.
        in.pointer = {{UiPointerEvent::Type::Down, p}, {UiPointerEvent::Type::Up, p}};
        events->Process(in);
    }
    void Frame(double seconds = 1.0 / 30) { world.Step(seconds); }

    World world;
    std::unique_ptr<AssetStore> store;
    SceneObject* canvasObject = nullptr;
    EventSystem* events = nullptr;
    UIManager* manager = nullptr;
};

}  // namespace gameuitest
