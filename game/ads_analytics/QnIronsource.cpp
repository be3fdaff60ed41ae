/*
 * Turns requests from the event bus into calls on the ad service, and turns the service's
 * callbacks into status flags and one bus event. OnStart connects both sides; OnDestroy takes back
 * only the bus listeners, because the service callbacks look the bridge up by id whenever they
 * run. NoteClear and the interstitial-opening callback write the pacing state that
 * InterstitialReady reads. OpenInterstitialAd does not consult that state, so a caller that wants
 * pacing must ask first. The service is fetched anew for each use and may be null, in which case
 * the call is skipped.
 */
#include "game/ads_analytics/QnIronsource.h"

#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/scene/Time.h"
#include "game/data/GameSetting.h"

namespace Quillon::Library {

using Listener = Quillon::Game::EventListener;
using Quillon::Game::EventManager;
using Quillon::Game::QnEventType;

engine::AdService* QnIronsource::Service() const { return engine::AdService::Current(); }

bool QnIronsource::Paced() const { return paceHouseAds && !engine::Device::IsMobile(); }

void QnIronsource::NoteClear() { ++clearsSinceInterstitial_; }

// With interstitialEveryClears 3, interstitialMinSeconds 60 and the last advert opened at 100 s,
// two clears give false, a third at 150 s still gives false (50 < 60), and asking again at 160 s
// gives true. Clears go on counting while the time gap holds the advert back, so none are lost.
bool QnIronsource::InterstitialReady() const {
    engine::AdService* ads = Service();
    if (!ads || !ads->IsInterstitialReady()) return false;
    // Without pacing the player's house-ad setting is not looked at either; a loaded advert is
    // enough.
    if (!Paced()) return true;
    if (!GameSetting::Instance()->houseAds) return false;
    if (clearsSinceInterstitial_ < interstitialEveryClears) return false;
    // A negative time means none has opened yet, so the first interstitial waits for the clears
    // alone.
    return lastInterstitialAt_ < 0 ||
           engine::Time::RealtimeSinceStartup() - lastInterstitialAt_ >= interstitialMinSeconds;
}

void QnIronsource::OnCreate() {
    MonoBehaviorSingleton::OnCreate();
    engine::Log::Info("[QnIronsource] Init");
    if (engine::AdService* ads = Service())
        ads->Init(appKey);
    else
        engine::Log::Warning("[QnIronsource] no ad service is running; adverts are off");
}

void QnIronsource::OnStart() {
    // The bus listeners below are added even when there is no service; their handlers then only
    // log.
    if (engine::AdService* ads = Service()) SubscribeServiceCallbacks(*ads);
    EventManager::Init();
    EventManager::AddListener(QnEventType::ADS_OPEN_INTERSTITIAL_AD,
                              Listener::Bind(this, &QnIronsource::OnAdOpenInterstitialAd));
    EventManager::AddListener(QnEventType::ADS_OPEN_BANNER_AD, Listener::Bind(this, &QnIronsource::OnAdOpenBannerAd));
    EventManager::AddListener(QnEventType::ADS_CLOSE_ALL, Listener::Bind(this, &QnIronsource::OnAdCloseAll));
    // Clearing the flags cannot hide an advert that is already loaded, since InterstitialReady
    // asks the service and not these.
    interstitialAd = {};
    rewardAd = {};
    bannerAd = {};
}

// Each listener is bound afresh here, so object and method must match the pair given in OnStart; a
// listener added there needs its removal here.
void QnIronsource::OnDestroy() {
    EventManager::RemoveListener(QnEventType::ADS_OPEN_INTERSTITIAL_AD,
                                 Listener::Bind(this, &QnIronsource::OnAdOpenInterstitialAd));
    EventManager::RemoveListener(QnEventType::ADS_OPEN_BANNER_AD,
                                 Listener::Bind(this, &QnIronsource::OnAdOpenBannerAd));
    EventManager::RemoveListener(QnEventType::ADS_CLOSE_ALL, Listener::Bind(this, &QnIronsource::OnAdCloseAll));
    MonoBehaviorSingleton::OnDestroy();
}

void QnIronsource::SubscribeServiceCallbacks(engine::AdService& ads) {
    // The service outlives scenes; each callback finds this bridge again by id and does nothing
    // once it is gone.
    const engine::InstanceId id = GetInstanceId();
    // Captures the id and not `this`, which could dangle. The cast also gives null when the id
    // belongs to a component of another type.
    auto self = [id]() -> QnIronsource* {
        engine::World* w = engine::World::CurrentOrNull();
        return w ? dynamic_cast<QnIronsource*>(w->FindComponent(id)) : nullptr;
    };
    // Builds a callback that logs and applies `effect` only while the bridge exists. `line` is
    // kept as a bare pointer for as long as the service holds the callback, so pass string
    // literals.
    auto on = [self](const char* line, auto effect) {
        return [self, line, effect] {
            if (QnIronsource* b = self()) {
                engine::Log::Info(line);
                effect(*b);
            }
        };
    };
    auto& e = ads.Events();
    e.bannerLoaded.push_back(on("[QnIronsource] CP:BannerOnAdLoaded", [](QnIronsource& b) {
        b.bannerAd.loaded = true;
        // A banner is hidden on loading and comes up when ADS_OPEN_BANNER_AD leads to ShowBanner.
        b.HideBanner();
    }));
    e.bannerLoadFailed.push_back(on("[QnIronsource] CP:BannerOnAdFailedToLoad", [](QnIronsource&) {}));
    e.bannerOpening.push_back(on("[QnIronsource] CP:BannerOnAdOpening", [](QnIronsource& b) { b.bannerAd.opening = true; }));
    e.bannerClosed.push_back(on("[QnIronsource] CP:BannerOnAdClosed", [](QnIronsource& b) { b.bannerAd.opening = false; }));
    e.bannerClicked.push_back(on("[QnIronsource] CP:BannerOnAdClick", [](QnIronsource&) {}));
    e.bannerLeavingApplication.push_back(on("[QnIronsource] CP:BannerOnAdLeavingApplication", [](QnIronsource&) {}));
    e.interstitialLoaded.push_back(
        on("[QnIronsource] CP:InterstitialOnAdLoaded", [](QnIronsource& b) { b.interstitialAd.loaded = true; }));
    e.interstitialLoadFailed.push_back(on("[QnIronsource] CP:InterstitialOnAdFailedToLoad", [](QnIronsource&) {}));
    e.interstitialOpening.push_back(
        on("[QnIronsource] CP:InterstitialOnAdOpening", [](QnIronsource& b) {
            b.interstitialAd.opening = true;
            // Pacing restarts when the advert opens, not when it is requested, so a request that
            // brings nothing up uses no clears.
            b.clearsSinceInterstitial_ = 0;
            b.lastInterstitialAt_ = engine::Time::RealtimeSinceStartup();
        }));
    e.interstitialClosed.push_back(
        on("[QnIronsource] CP:InterstitialOnAdClosed", [](QnIronsource& b) { b.OnInterstitialEnded(); }));
    // A click ends the advert for the game just as a close does, without waiting for
    // interstitialClosed.
    e.interstitialClicked.push_back(
        on("[QnIronsource] CP:InterstitialOnAdClick", [](QnIronsource& b) { b.OnInterstitialEnded(); }));
    e.rewardLoaded.push_back(on("[QnIronsource] CP:RewardVideoOnAdLoaded", [](QnIronsource& b) { b.rewardAd.loaded = true; }));
    // Written out by hand because this callback takes an argument, which the ones made by `on` do
    // not.
    e.rewardClosed.push_back([self](bool shouldReward) {
        if (QnIronsource* b = self()) {
            engine::Log::Info(std::string("[QnIronsource] CP:RewardVideoOnAdClosed") + (shouldReward ? "True" : "False"));
            b->rewardAd.opening = false;
        }
    });
    e.rewardOpening.push_back(on("[QnIronsource] CP:RewardVideoOnAdOpening", [](QnIronsource& b) { b.rewardAd.opening = true; }));
    e.rewarded.push_back(on("[QnIronsource] CP:RewardVideoOnAdRewarded", [](QnIronsource&) {}));
    e.rewardClicked.push_back(on("[QnIronsource] CP:RewardVideoOnAdClick", [](QnIronsource&) {}));
}

void QnIronsource::OnInterstitialEnded() {
    // The flag drops before the event goes out, so listeners already see the advert as gone; it
    // drops even when enableEvent is off.
    interstitialAd.opening = false;
    if (enableEvent) EventManager::Notify(QnEventType::ADS_CLOSE_INTERSTITIAL_AD);
}

void QnIronsource::OnAdOpenInterstitialAd() {
    engine::Log::Info("[QnIronsource] OnAdOpenInterstitialAd");
    OpenInterstitialAd();
}

void QnIronsource::OnAdOpenBannerAd() {
    engine::Log::Info("[QnIronsource] OnAdOpenBannerAd");
    ShowBanner();
}

void QnIronsource::OnAdCloseAll() {
    engine::Log::Info("[QnIronsource] OnAdCloseAll");
    HideBanner();
}

void QnIronsource::OpenInterstitialAd() {
    engine::Log::Info("[QnIronsource] OpenInterstitialAd");
    if (engine::AdService* ads = Service()) ads->ShowInterstitial("", 0, 0, false);
}

void QnIronsource::ShowBanner() {
    engine::Log::Info("[QnIronsource] ShowBanner");
    if (engine::AdService* ads = Service()) ads->ShowBanner("", 0, 0, false);
}

void QnIronsource::HideBanner() {
    if (engine::AdService* ads = Service()) ads->HideBanner();
}

void QnIronsource::RequestBanner(engine::BannerSize size, engine::BannerPosition position) {
    engine::Log::Info("[QnIronsource] RequestBanner");
    if (engine::AdService* ads = Service()) ads->RequestBanner(size, position);
}

}  // namespace Quillon::Library
