/*
 * Answers platform questions and passes vibration and store requests to the engine's device layer.
 * Repeated vibration runs as a routine on the singleton, so it needs an instance. Paths start from
 * the data root of the current asset store, or of the application when there is no store.
 */
#include "game/library/PlatformUtility.h"

#include "engine/app/Application.h"
#include "engine/assets/AssetStore.h"
#include "engine/platform/Device.h"
#include "game/library/Vibration.h"

namespace Quillon::Library {

bool PlatformUtility::IsStandalone() { return engine::Device::Kind() == engine::PlatformKind::Desktop; }

bool PlatformUtility::IsMobile() {
    engine::DeviceSystem s = engine::Device::System();
    return s == engine::DeviceSystem::Android || s == engine::DeviceSystem::IOS;
}

bool PlatformUtility::IsLandscape() { return engine::Device::IsLandscape(); }

void PlatformUtility::LiteVibrate() {
    if (IsMobile()) Vibration::Vibrate(10);
    else engine::Device::Vibrate(10);  // recorded; a desktop has nothing to shake
}

void PlatformUtility::Vibrate(float interval, int times) {
    // Written as a negated test so that a NaN interval is turned away too; a zero count must not
    // reach the division in the routine.
    if (!IsMobile() || !(interval > 0) || times <= 0) return;
    StartRoutine(VibrateRoutine(interval, times));
}

engine::Routine PlatformUtility::VibrateRoutine(float interval, int times) {
    // With interval 2 and times 4 the step is 0.5, so pulses start at 0, 0.5, 1 and 1.5 seconds.
    const float step = interval / static_cast<float>(times);
    for (float elapsed = 0; elapsed < interval; elapsed += step) {
        engine::Device::Vibrate(STANDARD_VIBRATION_MILLISECONDS);
        co_await engine::WaitSeconds{step};
    }
}

void PlatformUtility::StoreReview() {
    engine::Device::OpenURL(storePageAddress + "?id=" + engine::Device::Identifier());
}

std::string PlatformUtility::GetStreamingAssetsPath(std::string_view relativePath) {
    std::string dataPath;
    if (engine::AssetStore* store = engine::AssetStore::Current()) dataPath = store->DataRoot();
    else if (engine::Application* app = engine::Application::Current()) dataPath = app->DataRoot();
    if (!relativePath.empty() && relativePath.front() == '/') return std::string(relativePath);
    return dataPath + "!assets/" + std::string(relativePath);
}

}  // namespace Quillon::Library
