/*
 * Plays the part of an ad provider with timers, a seeded random draw and callbacks. Init starts a
 * countdown, and BeginFrame has to be called regularly, because it alone finishes initialisation
 * and turns elapsed deadlines into loaded or failed ads. Showing an interstitial or rewarded video
 * uses up the loaded one and leads to another load, while a banner stays loaded until it is
 * requested again. Deadlines are measured on the current world's real-time clock.
 */
#include "engine/platform/AdService.h"

#include <nlohmann/json.hpp>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/LimitedRead.h"

namespace engine {

namespace {
// The most recently constructed service, not owned.
AdService* g_ads = nullptr;
}

// Always returns usable settings: whatever cannot be read keeps its default. The error text is
// written only when the file as a whole is missing or unreadable, not for single bad values.
AdServiceSettings AdServiceSettings::Load(const std::string& path, std::string* error) {
    AdServiceSettings s;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        if (error) *error = "missing";
        return s;
    }
    const TextLimits& limits = ReadLimits::Current().text;
    std::string text, problem;
    std::optional<nlohmann::json> parsed;
    if (ReadFileWithin(path, limits.maxBytes, text, problem)) parsed = ParseJsonWithin<nlohmann::json>(text, limits, &problem);
    if (!parsed || !parsed->is_object()) {
        // If reading failed, parsed is empty and problem carries the reason; if parsing gave an
        // array or a number, the fixed text is used.
        if (error) *error = parsed ? "not a JSON object" : problem;
        return s;
    }
    const nlohmann::json& j = *parsed;
    // A missing key or wrong type leaves the default, and a number outside the range is clamped: a
    // fillRate of 1.5 becomes 1.
    auto num = [&](const char* key, float& out, float lo, float hi) {
        auto it = j.find(key);
        if (it != j.end() && it->is_number()) out = std::clamp(it->get<float>(), lo, hi);
    };
    auto flag = [&](const char* key, bool& out) {
        auto it = j.find(key);
        if (it != j.end() && it->is_boolean()) out = it->get<bool>();
    };
    num("initialiseSeconds", s.initialiseSeconds, 0, 600);
    flag("initialises", s.initialises);
    num("fillRate", s.fillRate, 0, 1);
    num("loadSeconds", s.loadSeconds, 0, 600);
    // The lower limit above zero keeps failed loads from being retried at once.
    num("retrySeconds", s.retrySeconds, 0.1f, 600);
    num("interstitialSeconds", s.interstitialSeconds, 0.1f, 600);
    flag("interstitialCloses", s.interstitialCloses);
    num("bannerLoadSeconds", s.bannerLoadSeconds, 0, 600);
    // A negative or fractional seed is ignored.
    if (auto it = j.find("seed"); it != j.end() && it->is_number_unsigned()) s.seed = it->get<uint64_t>();
    return s;
}

AdService::AdService(AdServiceSettings settings) : settings_(settings), random_(settings.seed) { g_ads = this; }

AdService::~AdService() {
    // An older service going away must not unregister a newer one.
    if (g_ads == this) g_ads = nullptr;
}

AdService* AdService::Current() { return g_ads; }

double AdService::Now() const {
    World* w = World::CurrentOrNull();
    // Without a world, time stands at 0, so a deadline set with a positive delay is not reached.
    return w ? w->GetClock().realtime : 0.0;
}

// Because the pass runs over a copy, a callback removed during it still runs this once, and one
// added waits for the next event.
void AdService::Fire(std::vector<Callback>& list) {
    auto copy = list;  // a callback may subscribe or unsubscribe
    for (auto& f : copy)
        if (f) f();
}

// Only the first call counts. The key is not stored, and the log tells only whether one was given.
void AdService::Init(const std::string& appKey) {
    if (initStarted_) return;
    initStarted_ = true;
    initAt_ = Now() + settings_.initialiseSeconds;
    Log::Info("[AdService] initialising for {0}", appKey.empty() ? "(no key)" : "the application key");
}

void AdService::StartInterstitialLoad(double delay) {
    interstitialLoading_ = true;
    interstitialLoadAt_ = Now() + delay;
}

// Placement and the other arguments are ignored. State changes before the callbacks run, so they
// see the ad as already on screen.
void AdService::ShowInterstitial(const std::string&, int, int, bool) {
    if (!IsInterstitialReady()) return;
    interstitialLoaded_ = false;
    interstitialOnScreen_ = true;
    interstitialCloseAt_ = Now() + settings_.interstitialSeconds;
    ++interstitialsShown_;
    Fire(callbacks_.interstitialOpening);
}

void AdService::CloseInterstitial(bool clicked) {
    if (!interstitialOnScreen_) return;
    // Cleared first, so a callback that closes the ad again returns at once instead of firing the
    // event twice.
    interstitialOnScreen_ = false;
    // A click reports only the clicked event, not a closed event as well.
    Fire(clicked ? callbacks_.interstitialClicked : callbacks_.interstitialClosed);
    StartInterstitialLoad(settings_.loadSeconds);
}

void AdService::ClickInterstitial() { CloseInterstitial(true); }

float AdService::InterstitialSecondsLeft() const {
    // Stays at 0 once the time is up, even if the settings leave the ad open.
    return interstitialOnScreen_ ? static_cast<float>(std::max(0.0, interstitialCloseAt_ - Now())) : 0.0f;
}

void AdService::ShowBanner(const std::string&, int, int, bool) {
    bool wasVisible = BannerVisible();
    bannerWanted_ = true;
    if (!bannerRequested_) RequestBanner(bannerSize_, bannerPosition_);
    // Fires only if this call made the banner visible. One that is still loading reports its
    // opening from BeginFrame.
    if (!wasVisible && BannerVisible()) Fire(callbacks_.bannerOpening);
}

// The loaded banner is kept, so showing it again needs no new load.
void AdService::HideBanner() {
    bool wasVisible = BannerVisible();
    bannerWanted_ = false;
    if (wasVisible) Fire(callbacks_.bannerClosed);
}

void AdService::RequestBanner(BannerSize size, BannerPosition position) {
    bannerSize_ = size;
    bannerPosition_ = position;
    bannerRequested_ = true;
    // A new request throws away the banner already loaded, even for the same size and position.
    bannerLoaded_ = false;
    bannerLoadAt_ = Now() + settings_.bannerLoadSeconds;
}

// The whole video happens within this call: opening, reward, then closed with true, with no time
// on screen.
void AdService::ShowRewardedVideo() {
    if (!rewardLoaded_) return;
    rewardLoaded_ = false;
    Fire(callbacks_.rewardOpening);
    Fire(callbacks_.rewarded);
    // Copied by hand for the same reason as in Fire, which cannot pass the bool these callbacks
    // take.
    auto closed = callbacks_.rewardClosed;
    for (auto& f : closed)
        if (f) f(true);
    rewardLoading_ = true;
    rewardLoadAt_ = Now() + settings_.loadSeconds;
}

void AdService::BeginFrame() {
    double now = Now();
    // With initialises off this never passes, so the service stays uninitialised and no ad loads.
    if (initStarted_ && !initialised_ && settings_.initialises && now >= initAt_) {
        initialised_ = true;
        StartInterstitialLoad(settings_.loadSeconds);
        rewardLoading_ = true;
        rewardLoadAt_ = now + settings_.loadSeconds;
    }
    if (!initialised_) return;
    if (interstitialLoading_ && now >= interstitialLoadAt_) {
        // Cleared before the draw, because the failure branch sets it again for the retry.
        interstitialLoading_ = false;
        if (random_.Value() <= settings_.fillRate) {
            interstitialLoaded_ = true;
            Fire(callbacks_.interstitialLoaded);
        } else {
            Fire(callbacks_.interstitialLoadFailed);
            StartInterstitialLoad(settings_.retrySeconds);
        }
    }
    // Rewarded videos skip the fill-rate draw, so they load whenever their time is up.
    if (rewardLoading_ && now >= rewardLoadAt_) {
        rewardLoading_ = false;
        rewardLoaded_ = true;
        Fire(callbacks_.rewardLoaded);
    }
    if (bannerRequested_ && !bannerLoaded_ && now >= bannerLoadAt_) {
        // A failed draw drops the request, so banners are not retried by themselves; the next
        // ShowBanner asks again.
        bannerRequested_ = random_.Value() <= settings_.fillRate;
        if (bannerRequested_) {
            bannerLoaded_ = true;
            Fire(callbacks_.bannerLoaded);
            // Covers a ShowBanner call made while the banner was still loading.
            if (BannerVisible()) Fire(callbacks_.bannerOpening);
        } else {
            Fire(callbacks_.bannerLoadFailed);
        }
    }
    // With interstitialCloses off, the ad stays until CloseInterstitial or ClickInterstitial is
    // called.
    if (interstitialOnScreen_ && settings_.interstitialCloses && now >= interstitialCloseAt_) CloseInterstitial(false);
}

}  // namespace engine
