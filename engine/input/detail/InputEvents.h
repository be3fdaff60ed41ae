// What the input service applies each frame: device events translated from SDL and synthetic
// events queued by tests and the bot share this one form.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputTape.h"

namespace engine {

struct Input::RawEvent {
    enum class Kind {
        KeyDown, KeyUp,               // code
        PointerDown, PointerMove, PointerUp,  // position, pointerId (mouse or finger)
        MouseButton,                  // code (Mouse1..), down
        Scroll,                       // position = delta
        PadConnect, PadDisconnect,    // pad, name
        PadButton,                    // pad, button, down
        PadAxis,                      // pad, axis, value
        Resize,                       // width, height
        Quit,
    };
    Kind kind = Kind::Quit;
    KeyCode code = KeyCode::None;
    Vector2 position;
    int64_t pointerId = MOUSE_POINTER_ID;
    int pad = 0, button = 0, width = 0, height = 0;
    PadAxis axis = PadAxis::LeftX;
    float value = 0;
    bool down = false;
    std::string name;
};

// One event of a tape. For the pointer kinds, x and y are its position in the screen's units (0-1
// of the width and height from the bottom-left corner; the event's own position is not used);
// other kinds carry everything in the event.
struct InputTape::Entry {
    int64_t frame = 0;
    Input::RawEvent event;
    double x = 0, y = 0;
};

// SDL's side: the controllers opened for each pad slot and this frame's raw events.
struct Input::Devices {
    bool sdl = false;               // the event subsystem is up
    bool controllers = false;       // the game-controller subsystem is up
    SDL_GameController* pads[MAX_PADS + 1] = {};
    SDL_JoystickID padIds[MAX_PADS + 1] = {};
    std::vector<SDL_Event> frameEvents;
};

// Translates SDL events into raw events; opens and closes controllers as they come and go.
struct InputSdlBridge {
    static void Open(Input& input);
    static void Close(Input& input);
    static void Poll(Input& input, std::vector<Input::RawEvent>& out);
    static KeyCode TranslateKey(SDL_Keycode sym);
};

}  // namespace engine
