// SDL's events to raw input events: keys, mouse, touch, controllers, the window and quitting.
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/input/detail/InputEvents.h"

namespace engine {

namespace {

using Raw = Input::RawEvent;
using Kind = Input::RawEvent::Kind;

// SDL numbers its buttons in another order (X before Y, Back before the shoulders), so a plain
// cast would mix up the roles. Buttons without a role here give -1, which Poll drops.
int PadButtonOf(Uint8 b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A: return 0;
        case SDL_CONTROLLER_BUTTON_B: return 1;
        case SDL_CONTROLLER_BUTTON_Y: return 2;
        case SDL_CONTROLLER_BUTTON_X: return 3;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return 4;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return 5;
        case SDL_CONTROLLER_BUTTON_BACK: return 6;
        case SDL_CONTROLLER_BUTTON_START: return 7;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: return 8;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return 9;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return 10;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return 11;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return 12;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return 13;
        case SDL_CONTROLLER_BUTTON_GUIDE: return 14;
        default: return -1;
    }
}

// SDL's stick y axes grow downwards; invert tells the caller to flip the sign so that up is
// positive. For an axis not listed, out is left alone and the result is false.
bool PadAxisOf(Uint8 a, PadAxis& out, bool& invert) {
    invert = false;
    switch (a) {
        case SDL_CONTROLLER_AXIS_LEFTX: out = PadAxis::LeftX; return true;
        case SDL_CONTROLLER_AXIS_LEFTY: out = PadAxis::LeftY; invert = true; return true;
        case SDL_CONTROLLER_AXIS_RIGHTX: out = PadAxis::RightX; return true;
        case SDL_CONTROLLER_AXIS_RIGHTY: out = PadAxis::RightY; invert = true; return true;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: out = PadAxis::LeftTrigger; return true;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: out = PadAxis::RightTrigger; return true;
        default: return false;
    }
}

// Returns 0 for an unknown controller, which works because real devices use slots from 1. The
// handle is tested before the id because an empty slot's id is 0, and 0 is also a valid SDL
// instance id.
int SlotOf(const Input::Devices& d, SDL_JoystickID id) {
    for (int p = 1; p <= MAX_PADS; ++p)
        if (d.pads[p] && d.padIds[p] == id) return p;
    return 0;
}

// Gives a newly reported controller the lowest free slot and queues its PadConnect. The device
// index only serves to open it; later events name the controller by its instance id, so that is
// what gets stored.
void OpenPad(Input& input, int deviceIndex, std::vector<Raw>& out) {
    Input::Devices& d = input.GetDevices();
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // A negative id means the index no longer names a device. A controller that already has a slot
    // is skipped, or a repeated report would give it a second one.
    if (id < 0 || SlotOf(d, id)) return;
    int slot = 0;
    // A slot must be free on both sides: no SDL handle here, and not connected as far as the input
    // service knows. The second test keeps a device off a pad that was connected by a synthetic
    // event.
    for (int p = 1; p <= MAX_PADS && !slot; ++p)
        if (!d.pads[p] && !input.PadConnected(p)) slot = p;
    if (!slot) {
        Log::Warning("[Input] More than {0} controllers; one is ignored", MAX_PADS);
        return;
    }
    // Opened only once a slot is found, so no handle is left without an owner; the slot keeps it
    // until ClosePad or Close.
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) {
        Log::Warning("[Input] A controller couldn't be opened: {0}", SDL_GetError());
        return;
    }
    d.pads[slot] = c;
    d.padIds[slot] = id;
    Raw e;
    e.kind = Kind::PadConnect;
    e.pad = slot;
    // SDL may return null for the name, and building a std::string from null is undefined.
    const char* name = SDL_GameControllerName(c);
    e.name = name ? name : "Controller";
    out.push_back(e);
}

// Frees the slot and queues a PadDisconnect. An id without a slot, such as a controller ignored
// because all slots were taken, produces no event.
void ClosePad(Input& input, SDL_JoystickID id, std::vector<Raw>& out) {
    Input::Devices& d = input.GetDevices();
    int slot = SlotOf(d, id);
    if (!slot) return;
    SDL_GameControllerClose(d.pads[slot]);
    d.pads[slot] = nullptr;
    d.padIds[slot] = 0;
    Raw e;
    e.kind = Kind::PadDisconnect;
    e.pad = slot;
    out.push_back(e);
}

// A window's size in points (what mouse events use) and in pixels (what is drawn); they differ on
// a scaled (HiDPI) display. Without a window both are the input's screen size.
struct WindowScale {
    int pointsW = 0, pointsH = 0, pixelsW = 0, pixelsH = 0;
};

// Starts from the screen size for all four values, so an unknown window id leaves a scale of 1.
WindowScale ScaleOf(const Input& input, Uint32 windowId) {
    WindowScale s{input.ScreenWidth(), input.ScreenHeight(), input.ScreenWidth(), input.ScreenHeight()};
    if (SDL_Window* w = SDL_GetWindowFromID(windowId)) {
        SDL_GetWindowSize(w, &s.pointsW, &s.pointsH);
        // The drawable size is asked only of OpenGL windows; for others, pixels are taken to equal
        // points.
        if (SDL_GetWindowFlags(w) & SDL_WINDOW_OPENGL) SDL_GL_GetDrawableSize(w, &s.pixelsW, &s.pixelsH);
        else s.pixelsW = s.pointsW, s.pixelsH = s.pointsH;
    }
    return s;
}

// The scale is looked up again for each event, so a window resized or moved to a display with
// another scale needs no cached value refreshed.
Vector2 FromWindow(const Input& input, Uint32 windowId, float x, float y) {
    WindowScale s = ScaleOf(input, windowId);
    return Input::WindowPointToScreen(x, y, s.pointsW, s.pointsH, s.pixelsW, s.pixelsH);
}

}  // namespace

// Works from the key's symbol, which follows the keyboard layout, rather than its physical
// position. Letters, digits and F1-F12 are consecutive on both sides, so an offset is enough:
// SDLK_F3 is 2 past SDLK_F1 and gives 160 + 2 = 162, F3.
KeyCode InputSdlBridge::TranslateKey(SDL_Keycode sym) {
    if (sym >= SDLK_a && sym <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sym - SDLK_a));
    if (sym >= SDLK_0 && sym <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (sym - SDLK_0));
    if (sym >= SDLK_F1 && sym <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (sym - SDLK_F1));
    switch (sym) {
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        // The keypad's Enter shares a code with the main one, so game code can't tell them apart.
        case SDLK_RETURN: case SDLK_KP_ENTER: return KeyCode::Return;
        // SDLK_AC_BACK is the back button on Android, so it acts as Escape.
        case SDLK_ESCAPE: case SDLK_AC_BACK: return KeyCode::Escape;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_QUOTE: return KeyCode::Quote;
        case SDLK_COMMA: return KeyCode::Comma;
        case SDLK_MINUS: return KeyCode::Minus;
        case SDLK_PERIOD: return KeyCode::Period;
        case SDLK_SLASH: return KeyCode::Slash;
        case SDLK_SEMICOLON: return KeyCode::Semicolon;
        case SDLK_EQUALS: return KeyCode::Equals;
        case SDLK_LEFTBRACKET: return KeyCode::LeftBracket;
        case SDLK_BACKSLASH: return KeyCode::Backslash;
        case SDLK_RIGHTBRACKET: return KeyCode::RightBracket;
        case SDLK_BACKQUOTE: return KeyCode::BackQuote;
        case SDLK_DELETE: return KeyCode::Delete;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_INSERT: return KeyCode::Insert;
        case SDLK_HOME: return KeyCode::Home;
        case SDLK_END: return KeyCode::End;
        case SDLK_PAGEUP: return KeyCode::PageUp;
        case SDLK_PAGEDOWN: return KeyCode::PageDown;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        case SDLK_RCTRL: return KeyCode::RightControl;
        case SDLK_LALT: return KeyCode::LeftAlt;
        case SDLK_RALT: return KeyCode::RightAlt;
        case SDLK_CAPSLOCK: return KeyCode::CapsLock;
        default: return KeyCode::None;
    }
}

// Starts events and controllers separately, so a failure of one is logged and leaves the other
// usable. The flags record what was started, for Poll and Close to go by.
void InputSdlBridge::Open(Input& input) {
    Input::Devices& d = input.GetDevices();
    // Touches and the mouse are kept apart: each reaches the pointer once.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) == 0) d.sdl = true;
    else Log::Warning("[Input] SDL events are unavailable: {0}", SDL_GetError());
    // Controllers already plugged in are not listed here: SDL reports them as added devices, and
    // Poll opens them through OpenPad.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) d.controllers = true;
    else Log::Info("[Input] No controller support: {0}", SDL_GetError());
}

// Releases what Open and OpenPad acquired. It queues no PadDisconnect events, unlike ClosePad.
void InputSdlBridge::Close(Input& input) {
    Input::Devices& d = input.GetDevices();
    for (int p = 1; p <= MAX_PADS; ++p)
        if (d.pads[p]) {
            // Handles have to be closed while the controller subsystem is still running, so this
            // loop comes before the quit calls.
            SDL_GameControllerClose(d.pads[p]);
            d.pads[p] = nullptr;
        }
    // SDL counts the users of each subsystem, so only those Open started are given back. Clearing
    // the flags afterwards keeps a second Close from giving them back twice.
    if (d.controllers) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (d.sdl) SDL_QuitSubSystem(SDL_INIT_EVENTS);
    d.controllers = d.sdl = false;
}

// Drains SDL's queue, keeping each event raw in frameEvents and appending its translation, if it
// has one, to out in arrival order.
void InputSdlBridge::Poll(Input& input, std::vector<Raw>& out) {
    Input::Devices& d = input.GetDevices();
    // Cleared before the early return, so readers of the raw events never see those of an earlier
    // poll again.
    d.frameEvents.clear();
    if (!d.sdl) return;
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        // Stored before translation, so key repeats and unmapped keys that are dropped below still
        // reach the readers of raw events.
        d.frameEvents.push_back(ev);
        // A fresh event each time round, so fields a case doesn't set hold their defaults; mouse
        // events rely on this for pointerId.
        Raw e;
        switch (ev.type) {
            case SDL_QUIT:
                e.kind = Kind::Quit;
                out.push_back(e);
                break;
            case SDL_WINDOWEVENT:
                if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    // The event gives points; screen positions are pixels of what is drawn.
                    WindowScale ws = ScaleOf(input, ev.window.windowID);
                    e.kind = Kind::Resize;
                    // Multiplying before dividing keeps fractional scales in integer maths: 1000
                    // points in a window of 1000 points and 1500 pixels give 1500, while dividing
                    // first would give 1000. The max avoids dividing by zero when a window reports
                    // no size.
                    e.width = ev.window.data1 * ws.pixelsW / std::max(ws.pointsW, 1);
                    e.height = ev.window.data2 * ws.pixelsH / std::max(ws.pointsH, 1);
                    out.push_back(e);
                } else if (ev.window.event == SDL_WINDOWEVENT_CLOSE) {
                    e.kind = Kind::Quit;
                    out.push_back(e);
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // Holding a key makes the system repeat its key-down; dropping repeats leaves one
                // KeyDown per press.
                if (ev.key.repeat) break;
                e.code = TranslateKey(ev.key.keysym.sym);
                if (e.code == KeyCode::None) break;
                e.kind = ev.type == SDL_KEYDOWN ? Kind::KeyDown : Kind::KeyUp;
                out.push_back(e);
                break;
            case SDL_MOUSEMOTION:
                // Mouse events that SDL makes up from touches are dropped, since the finger cases
                // below already report the same touch.
                if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
                e.kind = Kind::PointerMove;
                e.position = FromWindow(input, ev.motion.windowID, static_cast<float>(ev.motion.x),
                                        static_cast<float>(ev.motion.y));
                out.push_back(e);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (ev.button.which == SDL_TOUCH_MOUSEID) break;
                bool down = ev.type == SDL_MOUSEBUTTONDOWN;
                // The left button is reported as the mouse pointer going down or up, with a
                // position; the other buttons become MouseButton events without one.
                if (ev.button.button == SDL_BUTTON_LEFT) {
                    e.kind = down ? Kind::PointerDown : Kind::PointerUp;
                    e.position = FromWindow(input, ev.button.windowID, static_cast<float>(ev.button.x),
                                            static_cast<float>(ev.button.y));
                } else {
                    // SDL counts middle as 2 and right as 3, while here right is 1 and middle 2,
                    // so the number can't be used directly. Buttons past X1 all become 4, the last
                    // mouse code: 300 + 4 = Mouse4.
                    int b = ev.button.button == SDL_BUTTON_RIGHT ? 1 : ev.button.button == SDL_BUTTON_MIDDLE ? 2
                            : ev.button.button == SDL_BUTTON_X1 ? 3 : 4;
                    e.kind = Kind::MouseButton;
                    e.code = static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + b);
                    e.down = down;
                }
                out.push_back(e);
                break;
            }
            case SDL_MOUSEWHEEL:
                e.kind = Kind::Scroll;
                // The precise values keep the fractions of a step that smooth wheels and touchpads
                // send.
                e.position = {ev.wheel.preciseX, ev.wheel.preciseY};
                out.push_back(e);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                e.kind = ev.type == SDL_FINGERDOWN ? Kind::PointerDown
                         : ev.type == SDL_FINGERUP ? Kind::PointerUp : Kind::PointerMove;
                // Finger ids are small non-negative numbers; the mouse keeps -1.
                e.pointerId = static_cast<int64_t>(ev.tfinger.fingerId) & 0x7fffffffffffffffLL;
                // Finger positions run from 0 to 1 with y measured from the top, while screen y is
                // measured from the bottom. On a 1920 x 1080 screen, (0.25, 0.25) becomes (480,
                // 810).
                e.position = {ev.tfinger.x * input.ScreenWidth(), (1.0f - ev.tfinger.y) * input.ScreenHeight()};
                out.push_back(e);
                break;
            case SDL_CONTROLLERDEVICEADDED:
                // Here `which` is a device index, but in the removal event below it is an instance
                // id, so the two helpers take different arguments.
                OpenPad(input, ev.cdevice.which, out);
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                ClosePad(input, ev.cdevice.which, out);
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP: {
                int slot = SlotOf(d, ev.cbutton.which), b = PadButtonOf(ev.cbutton.button);
                // Skips controllers that were never given a slot and buttons without a role
                // number.
                if (!slot || b < 0) break;
                e.kind = Kind::PadButton;
                e.pad = slot;
                e.button = b;
                e.down = ev.type == SDL_CONTROLLERBUTTONDOWN;
                out.push_back(e);
                break;
            }
            case SDL_CONTROLLERAXISMOTION: {
                int slot = SlotOf(d, ev.caxis.which);
                bool invert = false;
                // PadAxisOf writes straight into e.axis; when it fails, e is thrown away, so
                // nothing half-filled is queued.
                if (!slot || !PadAxisOf(ev.caxis.axis, e.axis, invert)) break;
                // SDL's range is -32768 to 32767, so the lowest value would come out just below -1
                // without the clamp. A left stick y of 16384 gives about 0.5 and is stored as
                // -0.5. No dead zone is applied here.
                float v = std::max(-1.0f, ev.caxis.value / 32767.0f);
                e.kind = Kind::PadAxis;
                e.pad = slot;
                e.value = invert ? -v : v;
                out.push_back(e);
                break;
            }
            default:
                break;
        }
    }
}

}  // namespace engine
