// Draws what the house-ads service has on screen, over everything else: the full-screen
// interstitial (the game's own promo card with the seconds left and a close button; a click
// anywhere on it reaches the service as the ad's click, which closes it) and the banner strip at
// the top or bottom of the screen. It sits on its own root canvas, sorted above the game's UI, and
// only follows the service: it never decides what is shown.
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace engine {
class AdService;
class RectTransform;
class Text;
}  // namespace engine

class HouseAdOverlay : public engine::Component {
public:
    engine::SceneObject* interstitialRoot = nullptr;  // the full-screen promo, inactive while no ad is up
    engine::Text* secondsText = nullptr;              // the seconds until it closes by itself
    engine::SceneObject* bannerRoot = nullptr;        // the strip, inactive while no banner is wanted
    // Heights of the banner strip in canvas units, per banner size.
    float bannerHeight = 110;
    float largeBannerHeight = 170;
    float rectangleBannerHeight = 420;

    static void Reflect(engine::TypeBuilder<HouseAdOverlay>& t);

    // Bound to the promo card and its close button.
    void OnClickInterstitial();
    // What the seconds label says for a number of seconds left (whole seconds, rounded up).
    static std::string SecondsLabel(float secondsLeft);

protected:
    void OnCreate() override;
    void OnLateUpdate() override;

private:
    void Follow(engine::AdService* ads);
    void PlaceBanner(engine::AdService& ads);
    int shownSeconds_ = -1;
};
