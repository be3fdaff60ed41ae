/*
 * Applies the vertical sync count and the frame-rate target as the component is created, after the
 * singleton base's own creation step.
 */
#include "game/library/NintendoSwitchCore.h"

#include "engine/platform/Device.h"

namespace Quillon::Library {

void NintendoSwitchCore::OnCreate() {
    MonoBehaviorSingleton::OnCreate();
    LockFrameRate();
}

void NintendoSwitchCore::LockFrameRate() {
    engine::Device::SetVSyncCount(1);
    engine::Device::SetTargetFrameRate(TARGET_FRAME_RATE);
}

}  // namespace Quillon::Library
