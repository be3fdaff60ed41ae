// Platform questions (desktop, phone, landscape), vibration, the store page and the path of the
// read-only data folder. A scene singleton; everything but Vibrate(interval, times) is static.
#pragma once

#include <string>
#include <string_view>

#include "game/core/MonoBehaviorSingleton.h"

namespace Quillon::Library {

class PlatformUtility : public MonoBehaviorSingleton<PlatformUtility> {
public:
    // The store's app-details page; the application identifier is added as the query value "id".
    static inline std::string storePageAddress = "https://play.google.com/store/apps/details";
    // What the platform's standard vibration lasts, for Vibrate(interval, times).
    static constexpr int STANDARD_VIBRATION_MILLISECONDS = 400;

    static bool IsStandalone();
    static bool IsMobile();
    static bool IsLandscape();
    // A light vibration: 10 ms on a phone. A desktop has no vibrator; the request is only recorded.
    static void LiteVibrate();
    // On a phone: the standard vibration every interval / times seconds of game time while less
    // than `interval` has passed. Nothing elsewhere, or when interval or times is not positive.
    void Vibrate(float interval, int times);
    static void StoreReview();
    // Whether this edition has a store page to rate the game on (the phone editions' stores; the
    // desktop and web editions have none).
    static bool HasStorePage() { return IsMobile(); }
    // The data folder followed by "!assets/", combined with `relativePath` (an absolute relative
    // path replaces it all, as a file-path combination does).
    static std::string GetStreamingAssetsPath(std::string_view relativePath);

    static void Reflect(engine::TypeBuilder<PlatformUtility>& t) {}

private:
    engine::Routine VibrateRoutine(float interval, int times);
};

}  // namespace Quillon::Library
