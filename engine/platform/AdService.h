// The house-ads mediation service: interstitials, a banner and rewarded videos, with the interface
// the game's ad bridge expects. It needs no network: "ads" are the game's own full-screen overlay and
// banner strip, drawn by the UI layer from the state queried here. Loads succeed with the configured
// fill rate after the configured delays; every callback runs on the main thread in BeginFrame.
// Times are real seconds (interstitials are shown while the game's time scale is 0).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/scene/World.h"

namespace engine {

struct AdServiceSettings {
    float initialiseSeconds = 0.3f;       // until IsInitialised() turns true
    bool initialises = true;              // false: the service never reports itself ready
    float fillRate = 1.0f;                // chance that an interstitial or banner load succeeds
    float loadSeconds = 0.5f;             // time an interstitial / rewarded load takes
    float retrySeconds = 5.0f;            // after a failed interstitial load
    float interstitialSeconds = 3.0f;     // an interstitial closes by itself after this long
    bool interstitialCloses = true;       // false: it stays until clicked (how a stuck ad looks)
    float bannerLoadSeconds = 0.3f;
    uint64_t seed = 7;

    // Reads the members present in a JSON settings file; defaults for the rest. False (and the
    // defaults) when the file is missing or malformed; `error` says why.
    static AdServiceSettings Load(const std::string& path, std::string* error = nullptr);
};

enum class BannerSize { Banner, Large, Rectangle, Smart };
enum class BannerPosition { Top, Bottom };

class AdService : public System {
public:
    using Callback = std::function<void()>;

    explicit AdService(AdServiceSettings settings = {});
    ~AdService() override;
    // The service of the running program (none before it is created).
    static AdService* Current();

    void Init(const std::string& appKey);
    bool IsInitialised() const { return initialised_; }
    bool IsInterstitialReady() const { return initialised_ && interstitialLoaded_ && !interstitialOnScreen_; }
    // Shows an interstitial when one is loaded; otherwise nothing happens (and no callback comes).
    void ShowInterstitial(const std::string& placement, int a, int b, bool retry);
    void ShowBanner(const std::string& placement, int a, int b, bool retry);
    void HideBanner();
    void RequestBanner(BannerSize size, BannerPosition position);
    void ShowRewardedVideo();
    // A click on the overlay on screen (the UI calls it): reported as a click and closes the ad.
    void ClickInterstitial();

    // Callback lists, called in subscription order.
    struct Callbacks {
        std::vector<Callback> bannerLoaded, bannerLoadFailed, bannerOpening, bannerClosed, bannerClicked,
            bannerLeavingApplication, interstitialLoaded, interstitialLoadFailed, interstitialOpening,
            interstitialClosed, interstitialClicked, rewardLoaded, rewardOpening, rewarded, rewardClicked;
        std::vector<std::function<void(bool)>> rewardClosed;  // with "should reward"
    };
    Callbacks& Events() { return callbacks_; }

    // What the overlay draws.
    bool InterstitialOnScreen() const { return interstitialOnScreen_; }
    float InterstitialSecondsLeft() const;
    bool BannerVisible() const { return bannerLoaded_ && bannerWanted_; }
    BannerPosition BannerPlace() const { return bannerPosition_; }
    BannerSize BannerKind() const { return bannerSize_; }
    // Counts for tests and the summary.
    int InterstitialsShown() const { return interstitialsShown_; }
    const AdServiceSettings& Settings() const { return settings_; }

    void BeginFrame() override;

private:
    double Now() const;
    void Fire(std::vector<Callback>& list);
    void StartInterstitialLoad(double delay);
    void CloseInterstitial(bool clicked);

    AdServiceSettings settings_;
    Random random_;
    Callbacks callbacks_;
    bool initStarted_ = false, initialised_ = false;
    double initAt_ = 0;
    bool interstitialLoading_ = false, interstitialLoaded_ = false, interstitialOnScreen_ = false;
    double interstitialLoadAt_ = 0, interstitialCloseAt_ = 0;
    bool rewardLoading_ = false, rewardLoaded_ = false;
    double rewardLoadAt_ = 0;
    bool bannerRequested_ = false, bannerLoaded_ = false, bannerWanted_ = false;
    double bannerLoadAt_ = 0;
    BannerPosition bannerPosition_ = BannerPosition::Bottom;
    BannerSize bannerSize_ = BannerSize::Banner;
    int interstitialsShown_ = 0;
};

}  // namespace engine
