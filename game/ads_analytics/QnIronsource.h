// The bridge between the event bus and the ad service: flow events become ad calls, and the
// service's callbacks are logged, recorded per ad kind, and an interstitial's end is reported as
// ADS_CLOSE_INTERSTITIAL_AD while `enableEvent` is set (the clear state sets it).
#pragma once

#include <string>

#include "engine/platform/AdService.h"
#include "game/core/EventManager.h"
#include "game/core/MonoBehaviorSingleton.h"

namespace Quillon::Library {

class QnIronsource : public MonoBehaviorSingleton<QnIronsource> {
public:
    struct AdStatus {
        bool loaded = false;   // the service reported an ad of this kind loaded (never reset)
        bool opening = false;  // an ad of this kind is on screen
    };
    struct BannerAdFormat {
        engine::BannerSize size;
        engine::BannerPosition pos;
        BannerAdFormat(engine::BannerSize s, engine::BannerPosition p) : size(s), pos(p) {}
    };

    AdStatus interstitialAd, rewardAd, bannerAd;
    bool enableEvent = false;
    // The application key handed to the ad service (a setting of the scene).
    std::string appKey;
    // House-ad pacing (settings of the scene; the code's values pace nothing): an interstitial is
    // offered after at most one clear in `interstitialEveryClears`, and never sooner than
    // `interstitialMinSeconds` real seconds after the last one came on screen.
    int interstitialEveryClears = 1;
    float interstitialMinSeconds = 0.0f;
    // Whether the pacing applies: the editions whose adverts are our own house ads (desktop, web).
    // A phone's ad network paces its own.
    bool paceHouseAds = true;

    // A level was cleared: one more toward the next interstitial.
    void NoteClear();
    // Whether the clear may show an interstitial now: one is loaded, the player has not switched
    // house ads off in the settings, and the pacing allows it.
    bool InterstitialReady() const;

    void OpenInterstitialAd();
    void ShowBanner();
    void HideBanner();
    void RequestBanner(engine::BannerSize size, engine::BannerPosition position);

    void OnAdOpenInterstitialAd();
    void OnAdOpenBannerAd();
    void OnAdCloseAll();

    static void Reflect(engine::TypeBuilder<QnIronsource>& t) {
        t.Field("appKey", &QnIronsource::appKey)
            .Field("interstitialEveryClears", &QnIronsource::interstitialEveryClears)
            .Field("interstitialMinSeconds", &QnIronsource::interstitialMinSeconds);
    }

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    void SubscribeServiceCallbacks(engine::AdService& ads);
    void OnInterstitialEnded();
    engine::AdService* Service() const;
    bool Paced() const;
    int clearsSinceInterstitial_ = 0;
    double lastInterstitialAt_ = -1.0;  // real seconds; below 0: none yet this run
};

}  // namespace Quillon::Library
