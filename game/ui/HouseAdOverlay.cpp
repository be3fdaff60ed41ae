/*
 * Copies the ad service's state onto the interstitial and banner objects by polling: Follow runs
 * at creation, after each frame's updates and right after a click. It compares before switching,
 * so an unchanged state causes no SetActive call. With no service, both objects are hidden.
 */
#include "game/ui/HouseAdOverlay.h"

#include <cmath>

#include "engine/platform/AdService.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

void HouseAdOverlay::Reflect(engine::TypeBuilder<HouseAdOverlay>& t) {
    t.Field("interstitialRoot", &HouseAdOverlay::interstitialRoot)
        .Field("secondsText", &HouseAdOverlay::secondsText)
        .Field("bannerRoot", &HouseAdOverlay::bannerRoot)
        .Field("bannerHeight", &HouseAdOverlay::bannerHeight)
        .Field("largeBannerHeight", &HouseAdOverlay::largeBannerHeight)
        .Field("rectangleBannerHeight", &HouseAdOverlay::rectangleBannerHeight);
}

std::string HouseAdOverlay::SecondsLabel(float secondsLeft) {
    // The negated test sends NaN to "0" along with zero and negative times. Above zero the value
    // is rounded up: 4.2 gives "5" and 0.3 gives "1".
    if (!(secondsLeft > 0.0f)) return "0";
    return std::to_string(static_cast<int>(std::ceil(secondsLeft)));
}

void HouseAdOverlay::OnCreate() { Follow(engine::AdService::Current()); }

// After the frame's updates, so an ad opened or closed this frame is drawn (or gone) this frame.
void HouseAdOverlay::OnLateUpdate() { Follow(engine::AdService::Current()); }

void HouseAdOverlay::Follow(engine::AdService* ads) {
    const bool interstitial = ads && ads->InterstitialOnScreen();
    if (interstitialRoot && interstitialRoot->ActiveSelf() != interstitial) interstitialRoot->SetActive(interstitial);
    if (interstitial && secondsText) {
        const int seconds = static_cast<int>(std::ceil(ads->InterstitialSecondsLeft()));
        // The label is written only when the whole second changes: 4.9 and 4.1 both give 5, so the
        // text is set once for that second.
        if (seconds != shownSeconds_) {
            shownSeconds_ = seconds;
            secondsText->SetText(SecondsLabel(ads->InterstitialSecondsLeft()));
        }
    } else {
        // Forgets the last count, so the next interstitial writes its label even if it starts on
        // the same number.
        shownSeconds_ = -1;
    }
    // A full-screen ad covers the banner; the strip comes back when it closes.
    const bool banner = ads && ads->BannerVisible() && !interstitial;
    if (bannerRoot && bannerRoot->ActiveSelf() != banner) bannerRoot->SetActive(banner);
    if (banner) PlaceBanner(*ads);
}

void HouseAdOverlay::PlaceBanner(engine::AdService& ads) {
    auto* rt = bannerRoot ? bannerRoot->GetComponent<engine::RectTransform>() : nullptr;
    if (!rt) return;
    const bool top = ads.BannerPlace() == engine::BannerPosition::Top;
    float height = bannerHeight;
    if (ads.BannerKind() == engine::BannerSize::Large) height = largeBannerHeight;
    if (ads.BannerKind() == engine::BannerSize::Rectangle) height = rectangleBannerHeight;
    // Anchors and pivot share this y, so the strip grows inwards from its edge: down from 1 at the
    // top, up from 0 at the bottom. The x anchors 0 and 1 with no extra width make it as wide as
    // its parent.
    const float y = top ? 1.0f : 0.0f;
    rt->anchorMin = {0.0f, y};
    rt->anchorMax = {1.0f, y};
    rt->pivot = {0.5f, y};
    rt->anchoredPosition = {0.0f, 0.0f};
    rt->sizeDelta = {0.0f, height};
}

void HouseAdOverlay::OnClickInterstitial() {
    if (auto* ads = engine::AdService::Current()) ads->ClickInterstitial();
    Follow(engine::AdService::Current());
}
