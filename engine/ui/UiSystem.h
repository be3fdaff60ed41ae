// The UI service. Each frame:
//   BeginFrame (after the input service's): lays out every canvas for the screen size, turns this
//     frame's pointer events and navigation keys into the event system's input, and claims the
//     pointer gesture from the input service when it began on a UI element (see EventSystem.h).
//   the renderer's overlay hook (after the scene): lays out again (game code moved things), draws
//     every canvas in one batched pass, then the immediate-mode pass (Dear ImGui) on top.
// Without OpenGL it still lays out and handles events, and counts the draws it would make.
#pragma once

#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiBatch.h"

namespace engine {

class Input;
class AssetStore;
namespace detail {
class UiGl;
}

struct UiOptions {
    bool draw = true;  // attach to the renderer's overlay hook when it has OpenGL
};

class UiSystem : public System {
public:
    explicit UiSystem(UiOptions options = {});
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    static UiSystem* Current();

    void BeginFrame() override;
    void Render() override;

    // Draws canvases and the immediate-mode pass into the bound target (needs a current context).
    void DrawOverlay(int width, int height);
    // Draw calls of the last UI frame (canvas batches plus the immediate-mode pass).
    int LastDrawCalls() const { return lastDrawCalls_; }
    const UiBatch& LastBatch() const { return batch_; }

    // Navigation from keys, pad buttons and the left stick: a step for each key that went down (so
    // a tap shorter than a frame still counts), repeating after REPEAT_DELAY every REPEAT_RATE
    // seconds while held. Submit: Enter (not Alt+Enter), Space or pad A; cancel: Escape or pad B.
    void ReadNavigation(const Input& input, float unscaledDt, UiFrameInput& out);
    // This frame's input as the event system got it (the game reads cancel from it).
    const UiFrameInput& FrameInput() const { return frameInput_; }
    static constexpr float REPEAT_DELAY = 0.5f;
    static constexpr float REPEAT_RATE = 0.1f;

private:
    void DrawImmediate(int width, int height);

    UiOptions options_;
    int overlayId_ = 0;
    std::unique_ptr<detail::UiGl> gl_;
    UiBatch batch_;
    std::vector<UiDrawItem> items_;
    UiFrameInput frameInput_;
    MoveDirection heldMove_ = MoveDirection::None;
    MoveDirection stickMove_ = MoveDirection::None;
    float heldTime_ = 0, nextRepeat_ = 0;
    int lastDrawCalls_ = 0;
    bool imguiReady_ = false;
    unsigned imguiEpoch_ = 0;  // the drawing context's epoch its GL objects were made in
    bool imguiWantsMouse_ = false;
    UiSystem* previous_ = nullptr;
    AssetStore* loadersFor_ = nullptr;
};

}  // namespace engine
