// Keyboard key maps for up to four players on one keyboard, and vibration of every player's device.
//
//   player  A      B  Y  X  L  R
//   1       Space  P  Y  U  Z  X
//   2       A      O  T  L  C  V
//   3       S      I  R  J  B  N
//   4       D      U  E  H  M  K
#pragma once

#include <array>
#include <vector>

#include "game/core/MonoBehaviorSingleton.h"
#include "game/gameplay/PlayerInputController.h"

class InputManager : public Quillon::Library::MonoBehaviorSingleton<InputManager> {
public:
    static const std::array<std::array<engine::KeyCode, 6>, 4> keyCode;

    int maxPlayer = 1;
    std::vector<PlayerInputController> listPlayerInputController;

    void Init(int maxPlayer);
    // The A key of any of the first maxPlayer players went down this frame.
    bool AnyKeyDown() const;
    // Asks the input adaptor to vibrate each player's device for 0.3 s.
    void VibrateAll();

    static void Reflect(engine::TypeBuilder<InputManager>& t) { t.Field("maxPlayer", &InputManager::maxPlayer); }

protected:
    void OnCreate() override;
};
