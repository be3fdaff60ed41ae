// Fixes the frame rate when it is created: vertical sync on every frame and a target of 30 frames
// per second. The boot creates it on every platform, so the whole game runs that way.
#pragma once

#include <functional>

#include "game/core/MonoBehaviorSingleton.h"

namespace Quillon::Library {

class NintendoSwitchCore : public MonoBehaviorSingleton<NintendoSwitchCore> {
public:
    static constexpr int TARGET_FRAME_RATE = 30;

    std::function<void()> applicationQuit;  // carries no behaviour
    bool boostMode = false;                  // carries no behaviour

    void LockFrameRate();
    bool IsTVMode() const { return true; }

    static void Reflect(engine::TypeBuilder<NintendoSwitchCore>& t) {
        t.Field("boostMode", &NintendoSwitchCore::boostMode);
    }

protected:
    void OnCreate() override;
};

}  // namespace Quillon::Library
