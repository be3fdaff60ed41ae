// A world with a root canvas scaled to 720 x 1280 and an event system, plus helpers that build
// rectangles and feed pointer and key input.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/render/Screen.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasTree.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiComponents.h"

namespace uitest {

using namespace engine;

// Both anchors sit on one point, so size is the rectangle's real size. The defaults give a 100 x
// 100 box centred on its parent.
struct RectLayout {
    Vector2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
    Vector2 position{0, 0}, size{100, 100};
    Vector2 pivot{0.5f, 0.5f};
};

class UiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterUiComponents();
        world.MakeCurrent();
        SetScreen(720, 1280);
        canvasObject = world.CreateObject("UICanvas");
        canvasObject->AddComponent<RectTransform>();
        canvas = canvasObject->AddComponent<Canvas>();
        canvasObject->AddComponent<CanvasScaler>();
        events = world.CreateObject("EventSystem")->AddComponent<EventSystem>();
        // Comes last because it needs the screen size and the canvas components set up above.
        Layout();
    }

    // Sets the fixture's copy of the size and the engine's together. It does not lay anything out:
    // the new size takes effect at the next Layout, which Feed and Key run themselves.
    void SetScreen(int w, int h) {
        screen = {static_cast<float>(w), static_cast<float>(h)};
        Screen::SetSize(w, h);
    }
    void Layout() { CanvasTree::LayoutAll(screen); }

    SceneObject* Make(const std::string& name, SceneObject* parent, RectLayout s = {}) {
        SceneObject* o = world.CreateObject(name, &(parent ? parent : canvasObject)->GetTransform());
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = s.anchorMin;
        rt->anchorMax = s.anchorMax;
        rt->anchoredPosition = s.position;
        rt->sizeDelta = s.size;
        rt->pivot = s.pivot;
        return o;
    }
    // A button with an image at a canvas position (centre), 200 x 100 units.
    Button* MakeButton(const std::string& name, Vector2 centre, SceneObject* parent = nullptr) {
        // With both anchors at 0,0 the position counts from the parent's lower left corner, and
        // the middle pivot puts the button's centre there. On a 720 x 1280 canvas, {360, 640} is
        // the middle.
        SceneObject* o = Make(name, parent, {{0, 0}, {0, 0}, centre, {200, 100}, {0.5f, 0.5f}});
        o->AddComponent<Image>();
        return o->AddComponent<Button>();
    }

    // Canvas units to screen pixels (the scale of the root canvas).
    Vector2 ToScreen(Vector2 canvasPoint) const { return canvasPoint * canvas->ScaleFactor(); }

    bool Feed(std::initializer_list<UiPointerEvent> pointer) {
        UiFrameInput in;
        in.pointer = pointer;
        // Places whatever the test has made or moved since the last layout, so the pointer meets
        // current rectangles.
        Layout();
        return events->Process(in);
    }
    void Tap(Vector2 screenPoint) {
        // Press and release go into one frame's input, in that order and at the same point.
        Feed({{UiPointerEvent::Type::Down, screenPoint}, {UiPointerEvent::Type::Up, screenPoint}});
    }
    void Key(MoveDirection move, bool submit = false) {
        UiFrameInput in;
        in.move = move;
        in.submit = submit;
        Layout();
        events->Process(in);
    }

    World world;
    Vector2 screen;
    SceneObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
    EventSystem* events = nullptr;
};

}  // namespace uitest
