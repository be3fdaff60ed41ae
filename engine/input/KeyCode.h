// Key codes: keyboard keys, mouse buttons and game-controller buttons in one number space, so game
// code can store any of them in one field ("buttonA" may hold Space or pad button 0).
//
// Pad buttons are numbered by role, the same on every controller:
//   0 A (south), 1 B (east), 2 Y (north), 3 X (west), 4 L (left shoulder), 5 R (right shoulder),
//   6 Back, 7 Start, 8 left stick press, 9 right stick press, 10-13 d-pad up/down/left/right,
//   14 Guide.
// Pads are numbered 1..MAX_PADS in the order they were connected; "any pad" is pad 0.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

enum class KeyCode : int32_t {
    None = 0,
    // Keyboard.
    Backspace = 8, Tab = 9, Return = 13, Escape = 27, Space = 32,
    Quote = 39, Comma = 44, Minus = 45, Period = 46, Slash = 47,
    Alpha0 = 48, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Semicolon = 59, Equals = 61, LeftBracket = 91, Backslash = 92, RightBracket = 93, BackQuote = 96,
    A = 97, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Delete = 127,
    UpArrow = 140, DownArrow, RightArrow, LeftArrow, Insert, Home, End, PageUp, PageDown,
    F1 = 160, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    LeftShift = 180, RightShift, LeftControl, RightControl, LeftAlt, RightAlt, CapsLock,
    // Mouse buttons: 0 left, 1 right, 2 middle.
    Mouse0 = 300, Mouse1, Mouse2, Mouse3, Mouse4,
    // Controller buttons: JoystickButton0..19 of any pad, then 20 per pad for pads 1..MAX_PADS.
    JoystickButton0 = 400,
    JoystickButton1, JoystickButton2, JoystickButton3, JoystickButton4, JoystickButton5,
    JoystickButton6, JoystickButton7, JoystickButton8, JoystickButton9,
    Joystick1Button0 = 420,
    Joystick1Button1, Joystick1Button2, Joystick1Button3, Joystick1Button4, Joystick1Button5,
    Joystick2Button0 = 440,
    Joystick2Button1, Joystick2Button2, Joystick2Button3, Joystick2Button4, Joystick2Button5,
    Joystick3Button0 = 460,
    Joystick3Button1, Joystick3Button2, Joystick3Button3, Joystick3Button4, Joystick3Button5,
    Joystick4Button0 = 480,
    Joystick4Button1, Joystick4Button2, Joystick4Button3, Joystick4Button4, Joystick4Button5,
};

inline constexpr int MAX_PADS = 8;
inline constexpr int PAD_BUTTONS = 20;
inline constexpr int KEY_CODE_COUNT = 400 + PAD_BUTTONS * (MAX_PADS + 1);

// The code of `button` (0..19) on pad `pad` (0 = any pad, 1..MAX_PADS); None when out of range.
KeyCode JoystickButton(int pad, int button);
// For a controller code: its pad (0 = any) and button; false for every other code.
bool DecodeJoystickButton(KeyCode code, int& pad, int& button);
inline bool IsJoystickButton(KeyCode code) {
    return static_cast<int>(code) >= 400 && static_cast<int>(code) < KEY_CODE_COUNT;
}
inline bool IsMouseButton(KeyCode code) {
    return static_cast<int>(code) >= 300 && static_cast<int>(code) < 305;
}

// Names as people write them: "Space", "A", "Alpha1", "Escape", "F2", "UpArrow", "Mouse0",
// "JoystickButton0", "Joystick2Button5". Matching ignores letter case; unknown names give None.
KeyCode KeyFromName(std::string_view name);
// The name of a code; empty for codes with no name.
std::string KeyName(KeyCode code);

}  // namespace engine
