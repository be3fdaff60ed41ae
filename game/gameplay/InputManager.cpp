/*
 * Copies rows of a fixed key table into one controller record per player, then polls those records
 * for a press of the A key. Vibration goes through the input adaptor by player index and does not
 * use the records.
 */
#include "game/gameplay/InputManager.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "game/library/InputAdaptor.h"

using engine::KeyCode;

// One row per player, with columns in the order A, B, Y, X, L, R. Y comes before X, and Init reads
// by the same positions: keyCode[1][3] is L, player 2's X.
const std::array<std::array<KeyCode, 6>, 4> InputManager::keyCode = {{
    {KeyCode::Space, KeyCode::P, KeyCode::Y, KeyCode::U, KeyCode::Z, KeyCode::X},
    {KeyCode::A, KeyCode::O, KeyCode::T, KeyCode::L, KeyCode::C, KeyCode::V},
    {KeyCode::S, KeyCode::I, KeyCode::R, KeyCode::J, KeyCode::B, KeyCode::N},
    {KeyCode::D, KeyCode::U, KeyCode::E, KeyCode::H, KeyCode::M, KeyCode::K},
}};

void InputManager::OnCreate() {
    MonoBehaviorSingleton::OnCreate();
    Init(maxPlayer);
}

void InputManager::Init(int players) {
    // Rows exist for four players; more would have no keys.
    players = std::clamp(players, 0, static_cast<int>(keyCode.size()));
    for (int i = 0; i < players; ++i) {
        PlayerInputController c;
        c.buttonA = keyCode[i][0];
        c.buttonB = keyCode[i][1];
        c.buttonY = keyCode[i][2];
        c.buttonX = keyCode[i][3];
        c.buttonL = keyCode[i][4];
        c.buttonR = keyCode[i][5];
        listPlayerInputController.push_back(c);
    }
}

bool InputManager::AnyKeyDown() const {
    engine::Input* in = engine::Input::Current();
    if (!in) return false;
    // maxPlayer is a public field and may exceed the rows made: with 6 asked for, Init makes 4, so
    // 4 are polled.
    int n = std::min<int>(maxPlayer, static_cast<int>(listPlayerInputController.size()));
    for (int i = 0; i < n; ++i)
        if (in->GetKeyDown(listPlayerInputController[i].buttonA)) return true;
    return false;
}

void InputManager::VibrateAll() {
    Quillon::Library::InputAdaptor* adaptor = Quillon::Library::InputAdaptor::Instance();
    for (int i = 0; i < maxPlayer; ++i) adaptor->Vibrate(0.3f, i);
}
