/*
 * Converts between key codes, their written names and the pad/button pairs packed into controller
 * codes. KeyName is the one source of names: it tries a table of irregular names first, then works
 * out letters, digits, function keys, mouse and pad buttons by arithmetic. KeyFromName reads a
 * lower-cased reverse table built from KeyName, so a name added there can be looked up too.
 */
#include "engine/input/KeyCode.h"

#include <cctype>
#include <string>
#include <unordered_map>

namespace engine {

namespace {

struct NamedKey {
    const char* name;
    KeyCode code;
};

constexpr NamedKey NAMED[] = {
    {"Backspace", KeyCode::Backspace}, {"Tab", KeyCode::Tab}, {"Return", KeyCode::Return},
    {"Escape", KeyCode::Escape}, {"Space", KeyCode::Space}, {"Quote", KeyCode::Quote},
    {"Comma", KeyCode::Comma}, {"Minus", KeyCode::Minus}, {"Period", KeyCode::Period},
    {"Slash", KeyCode::Slash}, {"Semicolon", KeyCode::Semicolon}, {"Equals", KeyCode::Equals},
    {"LeftBracket", KeyCode::LeftBracket}, {"Backslash", KeyCode::Backslash},
    {"RightBracket", KeyCode::RightBracket}, {"BackQuote", KeyCode::BackQuote},
    {"Delete", KeyCode::Delete}, {"UpArrow", KeyCode::UpArrow}, {"DownArrow", KeyCode::DownArrow},
    {"RightArrow", KeyCode::RightArrow}, {"LeftArrow", KeyCode::LeftArrow}, {"Insert", KeyCode::Insert},
    {"Home", KeyCode::Home}, {"End", KeyCode::End}, {"PageUp", KeyCode::PageUp},
    {"PageDown", KeyCode::PageDown}, {"LeftShift", KeyCode::LeftShift}, {"RightShift", KeyCode::RightShift},
    {"LeftControl", KeyCode::LeftControl}, {"RightControl", KeyCode::RightControl},
    {"LeftAlt", KeyCode::LeftAlt}, {"RightAlt", KeyCode::RightAlt}, {"CapsLock", KeyCode::CapsLock},
};

// The cast to unsigned char is needed because tolower is undefined for negative values, which
// plain char can hold for non-ASCII bytes.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Built on the first lookup by asking KeyName about the codes from 1 to KEY_CODE_COUNT - 1; gaps
// in the numbering return an empty name and are skipped. If two codes shared a name, emplace would
// keep the lower one.
const std::unordered_map<std::string, KeyCode>& ByName() {
    static const auto table = [] {
        std::unordered_map<std::string, KeyCode> t;
        for (int code = 1; code < KEY_CODE_COUNT; ++code) {
            std::string name = KeyName(static_cast<KeyCode>(code));
            if (!name.empty()) t.emplace(Lower(name), static_cast<KeyCode>(code));
        }
        return t;
    }();
    return table;
}

}  // namespace

// Pad 2, button 5 gives 400 + 2 * 20 + 5 = 445, which is Joystick2Button5.
KeyCode JoystickButton(int pad, int button) {
    if (pad < 0 || pad > MAX_PADS || button < 0 || button >= PAD_BUTTONS) return KeyCode::None;
    return static_cast<KeyCode>(400 + pad * PAD_BUTTONS + button);
}

// Reverses JoystickButton: 445 leaves 45, so pad 45 / 20 = 2 and button 45 % 20 = 5. On false, pad
// and button keep their old values.
bool DecodeJoystickButton(KeyCode code, int& pad, int& button) {
    if (!IsJoystickButton(code)) return false;
    int v = static_cast<int>(code) - 400;
    pad = v / PAD_BUTTONS;
    button = v % PAD_BUTTONS;
    return true;
}

std::string KeyName(KeyCode code) {
    int v = static_cast<int>(code);
    for (const NamedKey& k : NAMED)
        if (k.code == code) return k.name;
    if (v >= static_cast<int>(KeyCode::A) && v <= static_cast<int>(KeyCode::Z))
        return std::string(1, static_cast<char>('A' + (v - static_cast<int>(KeyCode::A))));
    if (v >= static_cast<int>(KeyCode::Alpha0) && v <= static_cast<int>(KeyCode::Alpha9))
        return "Alpha" + std::to_string(v - static_cast<int>(KeyCode::Alpha0));
    // Function keys count from 1, hence the + 1: code 161 gives 161 - 160 + 1, "F2".
    if (v >= static_cast<int>(KeyCode::F1) && v <= static_cast<int>(KeyCode::F12))
        return "F" + std::to_string(v - static_cast<int>(KeyCode::F1) + 1);
    if (IsMouseButton(code)) return "Mouse" + std::to_string(v - static_cast<int>(KeyCode::Mouse0));
    int pad = 0, button = 0;
    if (DecodeJoystickButton(code, pad, button))
        return pad == 0 ? "JoystickButton" + std::to_string(button)
                        : "Joystick" + std::to_string(pad) + "Button" + std::to_string(button);
    return {};
}

KeyCode KeyFromName(std::string_view name) {
    auto it = ByName().find(Lower(name));
    return it != ByName().end() ? it->second : KeyCode::None;
}

}  // namespace engine
