// Input state built from events. Sections: lifetime, frame, keys and pads, pointer, axes, synthetic.
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/input/InputTape.h"
#include "engine/input/SdlEvents.h"
#include "engine/input/detail/InputEvents.h"

namespace engine {

namespace {
// The Input that Current() returns. Each constructor puts its object here and keeps the one before
// in previous_, so nested Inputs form a stack and must be destroyed in reverse order.
Input* g_current = nullptr;
// Applied in GetAxis, while PadAxisValue reports the raw reading. The stick is not rescaled, so
// its first accepted value is 0.19 rather than something near 0.
constexpr float DEAD_ZONE = 0.19f;
constexpr float KEY_SENSITIVITY = 3.0f;  // units per second toward the pressed direction
constexpr float KEY_GRAVITY = 3.0f;      // units per second back to rest
}  // namespace

// One named axis with two sources: up to two keys per direction, ramped over time by UpdateAxes,
// and a pad stick read on demand in GetAxis.
struct Input::Axis {
    std::string name;
    KeyCode negative[2] = {KeyCode::None, KeyCode::None};
    KeyCode positive[2] = {KeyCode::None, KeyCode::None};
    int pad = 0;  // 0 any pad
    PadAxis stick = PadAxis::LeftX;
    float keyValue = 0;  // the ramped keyboard part
};

// ---------------------------------------------------------------- lifetime

Input::Input(InputOptions options)
    : options_(options), screenWidth_(std::max(1, options.screenWidth)),
      screenHeight_(std::max(1, options.screenHeight)), keys_(KEY_CODE_COUNT, 0),
      devices_(std::make_unique<Devices>()) {
    auto add = [this](std::string name, KeyCode n0, KeyCode n1, KeyCode p0, KeyCode p1, int pad, PadAxis stick) {
        Axis a;
        a.name = std::move(name);
        a.negative[0] = n0, a.negative[1] = n1, a.positive[0] = p0, a.positive[1] = p1;
        a.pad = pad;
        a.stick = stick;
        axes_.push_back(std::move(a));
    };
    const KeyCode none = KeyCode::None;
    add("Horizontal", KeyCode::LeftArrow, KeyCode::A, KeyCode::RightArrow, KeyCode::D, 0, PadAxis::LeftX);
    add("Vertical", KeyCode::DownArrow, KeyCode::S, KeyCode::UpArrow, KeyCode::W, 0, PadAxis::LeftY);
    add("HorizontalR", none, none, none, none, 0, PadAxis::RightX);
    add("VerticalR", none, none, none, none, 0, PadAxis::RightY);
    // Per-pad axes such as "Horizontal 2" carry no keys and read that pad alone, unlike the
    // unnumbered ones, where pad 0 means whichever pad is pushed furthest.
    for (int n = 1; n <= 4; ++n) {
        std::string s = " " + std::to_string(n);
        add("Horizontal" + s, none, none, none, none, n, PadAxis::LeftX);
        add("Vertical" + s, none, none, none, none, n, PadAxis::LeftY);
        add("HorizontalR" + s, none, none, none, none, n, PadAxis::RightX);
        add("VerticalR" + s, none, none, none, none, n, PadAxis::RightY);
    }
    if (options_.useDevices) InputSdlBridge::Open(*this);
    previous_ = g_current;
    g_current = this;
}

Input::~Input() {
    if (options_.useDevices) InputSdlBridge::Close(*this);
    if (g_current == this) g_current = previous_;
}

Input* Input::Current() { return g_current; }

void Input::SetTape(std::unique_ptr<InputTape> tape) { tape_ = std::move(tape); }

const std::vector<SDL_Event>& FrameSdlEvents(Input& input) { return input.GetDevices().frameEvents; }

// ---------------------------------------------------------------- frame

void Input::BeginFrame() {
    World* w = World::CurrentOrNull();
    Update(w ? w->GetClock().unscaledDeltaTime : 1.0f / 60.0f);
}

// Runs one frame in a fixed order: clear the last frame's edges, gather events from the devices or
// a replayed tape, add queued ones, record them, then apply what HoldOver lets through. Axes come
// last, so a key pressed this frame already moves them.
void Input::Update(float dt) {
    // Drops WENT_DOWN and WENT_UP, so an edge set in one Update is gone in the next.
    for (uint8_t& k : keys_) k &= HELD;
    anyKeyDown_ = false;
    pointerWentDown_ = pointerWentUp_ = false;
    // A claim outlives the release by the rest of that frame: it is dropped at the next Update,
    // once pointerDown_ is false.
    if (!pointerDown_) claimed_ = false;
    scroll_ = {};
    pointerEvents_.clear();

    // The size the frame starts with: a tape measures the frame's positions in it.
    const int width = screenWidth_, height = screenHeight_;
    std::vector<RawEvent> events;
    if (options_.useDevices) InputSdlBridge::Poll(*this, events);
    if (tape_ && !tape_->Recording()) {
        // A replay listens to the devices only for the window: it being closed, and its size, on
        // which the tape's positions are placed. The recorded window's own resizes are not this one's.
        using K = RawEvent::Kind;
        std::erase_if(events, [](const RawEvent& e) { return e.kind != K::Quit && e.kind != K::Resize; });
        // Applied at once, since a resize must reach screenWidth_ and screenHeight_ before Read is
        // given them to place the tape's positions.
        for (const RawEvent& e : events) Apply(e);
        events.clear();
        tape_->Read(frameIndex_, events, screenWidth_, screenHeight_);
        std::erase_if(events, [](const RawEvent& e) { return e.kind == K::Resize; });
    }
    // Synthetic events join before Write, so a recording contains them; they also act during a
    // replay.
    for (RawEvent& e : queued_) events.push_back(std::move(e));
    queued_.clear();
    // The tape holds what arrived in this frame; presses held over from the frame before came
    // from an earlier frame of the tape and are made again from it on replay.
    if (tape_ && tape_->Recording()) tape_->Write(frameIndex_, events, width, height);
    // Last frame's leftovers go first to keep the order in which the events happened.
    std::vector<RawEvent> arrived = std::move(heldOver_);
    heldOver_.clear();
    for (RawEvent& e : events) arrived.push_back(std::move(e));
    HoldOverState state;
    for (RawEvent& e : arrived) {
        // HoldOver looks at keys_ as the earlier events left it, so testing and applying must
        // alternate event by event.
        if (HoldOver(e, state)) heldOver_.push_back(std::move(e));
        else Apply(e);
    }
    ++frameIndex_;
    UpdateAxes(dt);
}

// Once a key (or button) has been pressed and released in this frame, a tap of its own, the
// presses after it, and everything after them for the same keys, wait for the next frame: each
// tap is a step of its own however many land in one slow frame ("Down Return" moves the focus
// and then presses). Keys held together (Alt+Enter, two arrows) are not taps and go together.
bool Input::HoldOver(const RawEvent& e, HoldOverState& state) const {
    using K = RawEvent::Kind;
    KeyCode code = KeyCode::None;
    bool press = false;
    if (e.kind == K::KeyDown || e.kind == K::KeyUp) code = e.code, press = e.kind == K::KeyDown;
    else if (e.kind == K::MouseButton) code = e.code, press = e.down;
    else if (e.kind == K::PadButton) code = JoystickButton(e.pad, e.button), press = e.down;
    const int v = static_cast<int>(code);
    // Pointer, scroll, axis, connection, resize and quit events have no key code here and are not
    // delayed.
    if (v <= 0 || v >= KEY_CODE_COUNT) return false;
    if (std::find(state.waiting.begin(), state.waiting.end(), code) != state.waiting.end()) return true;
    // For Down and Return typed within one frame, releasing Down sets tapped, so the press of
    // Return is put in waiting and its release follows it into the next frame. A press of a key
    // already held is not delayed; Press ignores it.
    if (press && state.tapped && !(keys_[v] & HELD)) {
        state.waiting.push_back(code);
        return true;
    }
    // Only a release whose press was applied in this same frame makes a tap, as WENT_DOWN is gone
    // for keys held since earlier. HELD is still set because the release itself has not been
    // applied yet.
    if (!press && (keys_[v] & WENT_DOWN) && (keys_[v] & HELD)) state.tapped = true;
    return false;
}

void Input::Apply(const RawEvent& e) {
    using K = RawEvent::Kind;
    switch (e.kind) {
        case K::KeyDown: Press(e.code); break;
        case K::KeyUp: Release(e.code); break;
        case K::MouseButton: e.down ? Press(e.code) : Release(e.code); break;
        case K::PointerDown: PointerPress(e.position, e.pointerId); break;
        case K::PointerMove: PointerMove(e.position, e.pointerId); break;
        case K::PointerUp: PointerRelease(e.position, e.pointerId); break;
        // Adds up, since several scroll events can land in one frame.
        case K::Scroll: scroll_ += e.position; break;
        // For PadConnect, down carries the synthetic mark set by SimulatePadConnect.
        case K::PadConnect: PadConnect(e.pad, e.name, e.down); break;
        case K::PadDisconnect: PadDisconnect(e.pad); break;
        case K::PadButton: PadButton(e.pad, e.button, e.down); break;
        case K::PadAxis:
            if (e.pad >= 1 && e.pad <= MAX_PADS && pads_[e.pad].connected)
                pads_[e.pad].axes[static_cast<int>(e.axis)] = std::clamp(e.value, -1.0f, 1.0f);
            break;
        case K::Resize: SetScreenSize(e.width, e.height); break;
        case K::Quit:
            if (World* w = World::CurrentOrNull()) w->RequestQuit();
            break;
    }
}

// Scales window points to pixels and flips y, moving the origin from the top left to the bottom
// left. With 800 x 600 points and 1600 x 1200 pixels, (100, 50) becomes (200, 1100). A size that
// is not positive makes the scale 1.
Vector2 Input::WindowPointToScreen(float x, float y, int pointsW, int pointsH, int pixelsW, int pixelsH) {
    const float sx = pointsW > 0 && pixelsW > 0 ? static_cast<float>(pixelsW) / static_cast<float>(pointsW) : 1.0f;
    const float sy = pointsH > 0 && pixelsH > 0 ? static_cast<float>(pixelsH) / static_cast<float>(pointsH) : 1.0f;
    const float height = pixelsH > 0 ? static_cast<float>(pixelsH) : static_cast<float>(pointsH) * sy;
    return {x * sx, height - y * sy};
}

// A width or height that is not positive leaves that side at its last value.
void Input::SetScreenSize(int width, int height) {
    if (width > 0) screenWidth_ = width;
    if (height > 0) screenHeight_ = height;
}

// ---------------------------------------------------------------- keys and pads

void Input::Press(KeyCode code) {
    int v = static_cast<int>(code);
    // Repeated presses of a held key end here, which keeps WENT_DOWN a true edge and counts each
    // key once in heldCount_.
    if (v <= 0 || v >= KEY_CODE_COUNT || (keys_[v] & HELD)) return;
    keys_[v] |= HELD | WENT_DOWN;
    ++heldCount_;
    anyKeyDown_ = true;
}

void Input::Release(KeyCode code) {
    int v = static_cast<int>(code);
    if (v <= 0 || v >= KEY_CODE_COUNT || !(keys_[v] & HELD)) return;
    // WENT_DOWN is left alone, so a key pressed and released within one frame shows both edges.
    keys_[v] = static_cast<uint8_t>((keys_[v] & ~HELD) | WENT_UP);
    --heldCount_;
}

void Input::PadButton(int pad, int button, bool down) {
    if (pad < 1 || pad > MAX_PADS || button < 0 || button >= PAD_BUTTONS || !pads_[pad].connected) return;
    Pad& p = pads_[pad];
    if (p.buttons[button] == down) return;
    // Stored before the keys change: the check for other pads below must already see this button
    // as up.
    p.buttons[button] = down;
    // A button drives two codes: its own pad's, and the shared one for pad 0, which stays held
    // while at least one pad holds the button.
    KeyCode own = JoystickButton(pad, button), any = JoystickButton(0, button);
    if (down) {
        Press(own);
        // The any-pad code goes down with the first pad and counts once for "any key".
        int v = static_cast<int>(any);
        if (!(keys_[v] & HELD)) {
            keys_[v] |= HELD;
            ++heldCount_;
        }
        // Set even if another pad already holds the button, so a second pad's press is still an
        // edge on the shared code.
        keys_[v] |= WENT_DOWN;
    } else {
        Release(own);
        bool anyHeld = false;
        for (int q = 1; q <= MAX_PADS; ++q) anyHeld |= pads_[q].connected && pads_[q].buttons[button];
        if (!anyHeld) Release(any);
    }
}

void Input::PadConnect(int pad, std::string name, bool synthetic) {
    if (pad < 1 || pad > MAX_PADS) return;
    // Lets go of the old pad's buttons first; resetting the slot alone would leave their key codes
    // held.
    if (pads_[pad].connected) PadDisconnect(pad);
    pads_[pad] = Pad{};
    pads_[pad].connected = true;
    pads_[pad].synthetic = synthetic;
    pads_[pad].name = std::move(name);
    Log::Info("[Input] Controller {0} connected: {1}", pad, pads_[pad].name);
}

void Input::PadDisconnect(int pad) {
    if (pad < 1 || pad > MAX_PADS || !pads_[pad].connected) return;
    // Must come before connected is cleared, as PadButton ignores a disconnected pad.
    for (int b = 0; b < PAD_BUTTONS; ++b) PadButton(pad, b, false);
    pads_[pad].connected = false;
    for (float& a : pads_[pad].axes) a = 0;
    Log::Info("[Input] Controller {0} disconnected", pad);
}

bool Input::PadConnected(int pad) const { return pad >= 1 && pad <= MAX_PADS && pads_[pad].connected; }

int Input::ConnectedPadCount() const {
    int n = 0;
    for (int p = 1; p <= MAX_PADS; ++p) n += pads_[p].connected ? 1 : 0;
    return n;
}

float Input::PadAxisValue(int pad, PadAxis axis) const {
    int a = static_cast<int>(axis);
    if (a < 0 || a >= static_cast<int>(PadAxis::Count)) return 0;
    if (pad != 0) return PadConnected(pad) ? pads_[pad].axes[a] : 0.0f;
    // Pad 0 takes the strongest deflection with its sign: 0.3 on pad 1 and -0.8 on pad 2 give
    // -0.8.
    float best = 0;
    for (int p = 1; p <= MAX_PADS; ++p)
        if (pads_[p].connected && std::fabs(pads_[p].axes[a]) > std::fabs(best)) best = pads_[p].axes[a];
    return best;
}

// ---------------------------------------------------------------- pointer

void Input::PointerPress(Vector2 p, int64_t id) {
    // Fingers are tracked by id, so that PointerRelease can drop a lift that had no press.
    if (id != MOUSE_POINTER_ID) touches_.push_back(id);
    // The first pointer down is the primary one and drives the position and Mouse0; fingers that
    // join later only add entries to touches_ and pointerEvents_.
    bool primary = !pointerDown_;
    pointerEvents_.push_back({PointerEventType::Down, p, id, primary});
    if (!primary) return;
    pointerDown_ = true;
    pointerWentDown_ = true;
    primaryId_ = id;
    pointerPosition_ = p;
    Press(KeyCode::Mouse0);
}

void Input::PointerMove(Vector2 p, int64_t id) {
    // The mouse hovering with no press still moves the primary pointer; a finger only when primary.
    bool primary = pointerDown_ ? id == primaryId_ : id == MOUSE_POINTER_ID;
    pointerEvents_.push_back({PointerEventType::Move, p, id, primary});
    if (primary) pointerPosition_ = p;
}

void Input::PointerRelease(Vector2 p, int64_t id) {
    if (id != MOUSE_POINTER_ID) {
        auto it = std::find(touches_.begin(), touches_.end(), id);
        if (it == touches_.end()) return;
        touches_.erase(it);
    }
    bool primary = pointerDown_ && id == primaryId_;
    pointerEvents_.push_back({PointerEventType::Up, p, id, primary});
    if (!primary) return;
    // Fingers still down are not promoted; the next press becomes the primary one.
    pointerDown_ = false;
    pointerWentUp_ = true;
    pointerPosition_ = p;
    Release(KeyCode::Mouse0);
}

// ---------------------------------------------------------------- axes

void Input::UpdateAxes(float dt) {
    dt = std::max(0.0f, dt);
    for (Axis& a : axes_) {
        float target = 0;
        for (KeyCode k : a.negative)
            if (GetKey(k)) target -= 1;
        for (KeyCode k : a.positive)
            if (GetKey(k)) target += 1;
        // Opposite keys cancel to 0, and both keys of one direction count once: Left and A give
        // -2, clamped to -1.
        target = std::clamp(target, -1.0f, 1.0f);
        if (target != 0 && a.keyValue * target < 0) a.keyValue = 0;  // snap on reversal
        float rate = target != 0 ? KEY_SENSITIVITY : KEY_GRAVITY;
        float step = rate * dt;
        // Lands exactly on the target rather than swinging around it: with dt 0.1 a key held from
        // rest gives 0.3, 0.6, 0.9, then 1.
        if (std::fabs(target - a.keyValue) <= step) a.keyValue = target;
        else a.keyValue += target > a.keyValue ? step : -step;
    }
}

// Adds the ramped keys to the stick's present value, so keys at 0.5 and a stick at 0.7 give 1
// after clamping. An unknown name returns 0 and is logged once.
float Input::GetAxis(std::string_view name) const {
    for (const Axis& a : axes_) {
        if (a.name != name) continue;
        float stick = PadAxisValue(a.pad, a.stick);
        if (std::fabs(stick) < DEAD_ZONE) stick = 0;
        return std::clamp(a.keyValue + stick, -1.0f, 1.0f);
    }
    std::string n(name);
    if (std::find(warnedAxes_.begin(), warnedAxes_.end(), n) == warnedAxes_.end()) {
        warnedAxes_.push_back(n);
        Log::Warning("[Input] Unknown input axis '{0}'", n);
    }
    return 0;
}

bool Input::HasAxis(std::string_view name) const {
    return std::any_of(axes_.begin(), axes_.end(), [&](const Axis& a) { return a.name == name; });
}

// Clears the key ramps only: sticks still count, and keys still held ramp up again from the next
// Update.
void Input::ResetAxes() {
    for (Axis& a : axes_) a.keyValue = 0;
}

// ---------------------------------------------------------------- synthetic

void Input::Queue(const RawEvent& e) { queued_.push_back(e); }

// The Simulate methods only queue events; state such as pointerPosition_ changes at the next
// Update.
void Input::SimulatePointerDown(Vector2 position) {
    RawEvent e;
    e.kind = RawEvent::Kind::PointerDown;
    e.position = position;
    Queue(e);
}

void Input::SimulatePointerMove(Vector2 position) {
    RawEvent e;
    e.kind = RawEvent::Kind::PointerMove;
    e.position = position;
    Queue(e);
}

void Input::SimulatePointerUp() {
    // Released where the pointer will be once the queue before this event is applied.
    Vector2 at = pointerPosition_;
    for (const RawEvent& q : queued_)
        if (q.kind == RawEvent::Kind::PointerDown || q.kind == RawEvent::Kind::PointerMove) at = q.position;
    RawEvent e;
    e.kind = RawEvent::Kind::PointerUp;
    e.position = at;
    Queue(e);
}

void Input::SimulateKeyDown(KeyCode code) {
    RawEvent e;
    int pad = 0, button = 0;
    // The code of a specific pad goes in as a pad button, so that pads_ and the shared code stay
    // in step; pad 0 codes pass as plain keys.
    if (DecodeJoystickButton(code, pad, button) && pad > 0) {
        SimulatePadButton(pad, button, true);
        return;
    }
    e.kind = IsMouseButton(code) ? RawEvent::Kind::MouseButton : RawEvent::Kind::KeyDown;
    e.code = code;
    e.down = true;
    // Mouse0 travels as a pointer press, since PointerPress sets both the pointer state and the
    // key.
    if (code == KeyCode::Mouse0) e.kind = RawEvent::Kind::PointerDown, e.position = pointerPosition_;
    Queue(e);
}

void Input::SimulateKeyUp(KeyCode code) {
    int pad = 0, button = 0;
    if (DecodeJoystickButton(code, pad, button) && pad > 0) {
        SimulatePadButton(pad, button, false);
        return;
    }
    if (code == KeyCode::Mouse0) {
        SimulatePointerUp();
        return;
    }
    RawEvent e;
    e.kind = IsMouseButton(code) ? RawEvent::Kind::MouseButton : RawEvent::Kind::KeyUp;
    e.code = code;
    e.down = false;
    Queue(e);
}

void Input::SimulateScroll(Vector2 delta) {
    RawEvent e;
    e.kind = RawEvent::Kind::Scroll;
    e.position = delta;
    Queue(e);
}

// Returns the slot taken, or 0 when none is free. The pad counts as connected only from the next
// Update, but button events queued behind this one already work in it.
int Input::SimulatePadConnect(std::string name) {
    // A slot is taken once connected or once a connect for it is queued.
    for (int p = 1; p <= MAX_PADS; ++p) {
        if (pads_[p].connected || devices_->pads[p]) continue;
        bool pending = std::any_of(queued_.begin(), queued_.end(), [p](const RawEvent& q) {
            return q.kind == RawEvent::Kind::PadConnect && q.pad == p;
        });
        if (pending) continue;
        RawEvent e;
        e.kind = RawEvent::Kind::PadConnect;
        e.pad = p;
        e.name = std::move(name);
        e.down = true;  // synthetic
        Queue(e);
        return p;
    }
    return 0;
}

void Input::SimulatePadDisconnect(int pad) {
    RawEvent e;
    e.kind = RawEvent::Kind::PadDisconnect;
    e.pad = pad;
    Queue(e);
}

// Dropped on arrival if the pad is not connected by then.
void Input::SimulatePadButton(int pad, int button, bool down) {
    RawEvent e;
    e.kind = RawEvent::Kind::PadButton;
    e.pad = pad;
    e.button = button;
    e.down = down;
    Queue(e);
}

// The value is clamped to -1..1 on arrival and stays until the next event for this axis or a
// disconnect.
void Input::SimulatePadAxis(int pad, PadAxis axis, float value) {
    RawEvent e;
    e.kind = RawEvent::Kind::PadAxis;
    e.pad = pad;
    e.axis = axis;
    e.value = value;
    Queue(e);
}

}  // namespace engine
