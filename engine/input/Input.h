// The input service: the one place in the program that pumps the window system's events.
//
// Each frame (BeginFrame, first of all services) it drains SDL's event queue, then the synthetic
// input queued by tests and the autoplay bot, and builds its own state from both in the same way:
// synthetic input is indistinguishable from a device. SDL_QUIT and a window's close button ask the
// running world to quit.
//
// Conventions:
//   - Screen positions are pixels with the origin at the bottom-left corner and y growing upward
//     (y = screen height - SDL's top-down y). Synthetic positions use the same convention.
//   - The primary pointer is the first finger down or, with no finger down, the left mouse button.
//     Mouse0 follows the primary pointer (a touch reads as the left button), Mouse1/Mouse2 are the
//     right and middle mouse buttons.
//   - Keys are held / went down this frame / went up this frame. Key repeats are ignored. After a
//     tap (a key pressed and released in one frame), later presses wait for the next frame:
//     several taps that land in one slow frame are as many frames, each with its key gone down.
//   - Controllers use SDL's game-controller mapping; pads are numbered 1..MAX_PADS in connection
//     order, pad 0 means "any pad". Unplugging a pad releases its buttons and centres its sticks.
//
// Named axes (values in -1..1; stick y is positive when pushed up):
//   "Horizontal" / "Vertical"     arrows and A/D, W/S on the keyboard plus any pad's left stick
//   "HorizontalR" / "VerticalR"   any pad's right stick
//   "Horizontal N" ... "VerticalR N" (N = 1..4)   the same sticks of pad N only
// Keyboard contributions ramp at 3 units per second toward their target and snap to 0 when the
// direction reverses; stick contributions are read as they are (dead zone 0.19). ResetAxes() puts
// the ramped keyboard part back to rest.
//
// UI contract (the UI module sees pointer input before the game):
//   The UI service runs its BeginFrame after this one. It walks FramePointerEvents() and, for a
//   press that landed on a UI element, calls ClaimPointer(). A claimed gesture stays the UI's until
//   the pointer is released (the claim is cleared at the start of the frame after the release).
//   Game-side drag input reads GamePointerDown(), which is false while the gesture is claimed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Vector.h"
#include "engine/input/KeyCode.h"
#include "engine/scene/World.h"

namespace engine {

enum class PointerEventType { Down, Move, Up };

inline constexpr int64_t MOUSE_POINTER_ID = -1;

struct PointerEvent {
    PointerEventType type = PointerEventType::Move;
    Vector2 position;            // pixels, bottom-left origin, y up
    int64_t pointerId = MOUSE_POINTER_ID;  // the finger id of a touch
    bool primary = true;         // belongs to the primary pointer
};

enum class PadAxis { LeftX = 0, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

struct InputOptions {
    int screenWidth = 720;
    int screenHeight = 1280;
    // Open SDL's event and game-controller subsystems. Off: only synthetic input (unit tests).
    bool useDevices = true;
};

class InputTape;

class Input : public System {
public:
    explicit Input(InputOptions options = {});
    ~Input() override;
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // The live input service (the last one created), or none.
    static Input* Current();

    void BeginFrame() override;
    // One frame of input processing with an explicit step (BeginFrame uses the world's unscaled step).
    void Update(float unscaledDeltaTime);

    // ------------------------------------------------------------ pointer
    bool PointerDown() const { return pointerDown_; }
    bool PointerWentDown() const { return pointerWentDown_; }
    bool PointerWentUp() const { return pointerWentUp_; }
    // Last known position of the primary pointer (the mouse position while no button is held).
    Vector2 PointerPosition() const { return pointerPosition_; }
    int TouchCount() const { return static_cast<int>(touches_.size()); }
    // Wheel movement this frame (y positive away from the user).
    Vector2 ScrollDelta() const { return scroll_; }
    bool GetMouseButton(int button) const { return GetKey(MouseCode(button)); }
    bool GetMouseButtonDown(int button) const { return GetKeyDown(MouseCode(button)); }
    bool GetMouseButtonUp(int button) const { return GetKeyUp(MouseCode(button)); }

    // ------------------------------------------------------------ UI claiming (see the header note)
    const std::vector<PointerEvent>& FramePointerEvents() const { return pointerEvents_; }
    void ClaimPointer() { claimed_ = true; }
    bool PointerClaimed() const { return claimed_; }
    bool GamePointerDown() const { return pointerDown_ && !claimed_; }

    // ------------------------------------------------------------ keys and buttons
    bool GetKey(KeyCode code) const { return Flag(code, HELD); }
    bool GetKeyDown(KeyCode code) const { return Flag(code, WENT_DOWN); }
    bool GetKeyUp(KeyCode code) const { return Flag(code, WENT_UP); }
    bool GetKey(std::string_view name) const { return GetKey(KeyFromName(name)); }
    bool GetKeyDown(std::string_view name) const { return GetKeyDown(KeyFromName(name)); }
    bool GetKeyUp(std::string_view name) const { return GetKeyUp(KeyFromName(name)); }
    // Any keyboard key, mouse button or pad button went down this frame / is held.
    bool AnyKeyDown() const { return anyKeyDown_; }
    bool AnyKey() const { return heldCount_ > 0; }

    // ------------------------------------------------------------ axes
    // Value of a named axis in -1..1; an unknown name gives 0 (and one warning per name).
    float GetAxis(std::string_view name) const;
    bool HasAxis(std::string_view name) const;
    void ResetAxes();

    // ------------------------------------------------------------ controllers
    bool PadConnected(int pad) const;
    int ConnectedPadCount() const;
    float PadAxisValue(int pad, PadAxis axis) const;  // pad 0: the strongest of any pad

    // ------------------------------------------------------------ synthetic input
    // Queued now, applied at the next BeginFrame/Update exactly like device input.
    void SimulatePointerDown(Vector2 position);
    void SimulatePointerMove(Vector2 position);
    void SimulatePointerUp();
    void SimulateKeyDown(KeyCode code);
    void SimulateKeyUp(KeyCode code);
    void SimulateScroll(Vector2 delta);
    // Connects a pad with no device behind it; returns its number (0 when all slots are taken).
    int SimulatePadConnect(std::string name = "Synthetic pad");
    void SimulatePadDisconnect(int pad);
    void SimulatePadButton(int pad, int button, bool down);
    void SimulatePadAxis(int pad, PadAxis axis, float value);

    // ------------------------------------------------------------ recording and replay
    // Recording: every event applied from now on goes to the tape. Replaying: the tape's events are
    // fed frame by frame instead of the devices' (a closed window still quits, a resized one still
    // resizes), pointer positions placed on this screen whatever its size. See InputTape.h.
    void SetTape(std::unique_ptr<InputTape> tape);
    InputTape* Tape() const { return tape_.get(); }
    // Frames processed so far (the tape's frame numbers).
    int64_t FrameIndex() const { return frameIndex_; }

    // ------------------------------------------------------------ screen
    // The size of what is drawn, in pixels (screen positions are measured in it).
    int ScreenWidth() const { return screenWidth_; }
    int ScreenHeight() const { return screenHeight_; }
    void SetScreenSize(int width, int height);
    // A window position in points (top-left origin, as the window system reports the mouse) as a
    // screen position in pixels (bottom-left origin): on a scaled display a point is several pixels.
    static Vector2 WindowPointToScreen(float x, float y, int pointsW, int pointsH, int pixelsW, int pixelsH);

    // Internals shared with the SDL translation (engine/input/detail).
    struct RawEvent;
    struct Devices;
    Devices& GetDevices() { return *devices_; }

private:
    enum : uint8_t { HELD = 1, WENT_DOWN = 2, WENT_UP = 4 };
    static KeyCode MouseCode(int button) {
        return button >= 0 && button < 5 ? static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button)
                                         : KeyCode::None;
    }
    bool Flag(KeyCode code, uint8_t bit) const {
        int v = static_cast<int>(code);
        return v > 0 && v < KEY_CODE_COUNT && (keys_[v] & bit);
    }
    void Apply(const RawEvent& e);
    struct HoldOverState {
        bool tapped = false;           // a key went down and up in this frame
        std::vector<KeyCode> waiting;  // keys whose events wait for the next frame
    };
    bool HoldOver(const RawEvent& e, HoldOverState& state) const;
    void Press(KeyCode code);
    void Release(KeyCode code);
    void PadButton(int pad, int button, bool down);
    void PadConnect(int pad, std::string name, bool synthetic);
    void PadDisconnect(int pad);
    void PointerPress(Vector2 p, int64_t id);
    void PointerMove(Vector2 p, int64_t id);
    void PointerRelease(Vector2 p, int64_t id);
    void UpdateAxes(float dt);
    void Queue(const RawEvent& e);

    InputOptions options_;
    int screenWidth_, screenHeight_;
    std::vector<uint8_t> keys_;
    int heldCount_ = 0;
    bool anyKeyDown_ = false;

    bool pointerDown_ = false, pointerWentDown_ = false, pointerWentUp_ = false;
    bool claimed_ = false;
    int64_t primaryId_ = 0;  // id of the pointer holding the primary press (valid while down)
    Vector2 pointerPosition_;
    Vector2 scroll_;
    std::vector<int64_t> touches_;
    std::vector<PointerEvent> pointerEvents_;

    struct Pad {
        bool connected = false;
        bool synthetic = false;
        std::string name;
        float axes[static_cast<int>(PadAxis::Count)] = {};
        bool buttons[PAD_BUTTONS] = {};
    };
    Pad pads_[MAX_PADS + 1];  // index 0 unused

    struct Axis;
    std::vector<Axis> axes_;
    mutable std::vector<std::string> warnedAxes_;

    std::vector<RawEvent> queued_;
    std::vector<RawEvent> heldOver_;  // presses that wait for the next frame (see HoldOver)
    std::unique_ptr<Devices> devices_;
    std::unique_ptr<InputTape> tape_;
    int64_t frameIndex_ = 0;
    Input* previous_ = nullptr;

    friend struct InputSdlBridge;
};

}  // namespace engine
