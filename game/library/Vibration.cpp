/*
 * Passes vibration requests to the device on Android alone.
 */
#include "game/library/Vibration.h"

#include <algorithm>
#include <climits>

#include "engine/platform/Device.h"

namespace Quillon::Library {

void Vibration::Vibrate(long milliseconds) {
    if (engine::Device::System() != engine::DeviceSystem::Android) return;
    // Clamped before the cast, so a negative length becomes 0 and a large one cannot overflow int.
    engine::Device::Vibrate(static_cast<int>(std::clamp<long>(milliseconds, 0, INT_MAX)));
}

}  // namespace Quillon::Library
