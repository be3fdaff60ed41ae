/*
 * Passes level results on to the social and attribution services, and holds the start of the game
 * until the social service is ready or has had its time. Init starts a routine that asks for the
 * QnFacebook singleton, whose OnCreate sets the service going, and then polls once a frame.
 * LogLevel hands each report to the receivers switched on for it.
 */
#include "game/ads_analytics/AnalyticsLog.h"

#include "engine/core/Log.h"
#include "engine/platform/Analytics.h"

namespace Quillon::Library {

const char* AnalyticsLog::StatusName(LevelStatus status) {
    switch (status) {
        case LevelStatus::None: return "None";
        case LevelStatus::Start: return "Start";
        case LevelStatus::Clear: return "Clear";
        case LevelStatus::Fail: return "Fail";
    }
    // Reached only by a value outside the enumeration, such as one cast from an integer.
    return "None";
}

void AnalyticsLog::Init() {
    // initRunning_ covers the frames in which the routine still waits and hasInit is false;
    // without it a second call then would start a second routine.
    if (hasInit || initRunning_) return;
    StartRoutine(InitRoutine());
}

engine::Routine AnalyticsLog::InitRoutine() {
    if (hasInit) co_return;
    initRunning_ = true;
    QnFacebook::Instance();
    // A deadline, not a countdown: with 5 seconds and a start at 12.0, the first check at or after
    // 17.0 gives up.
    const float giveUpAt = engine::Time::RealtimeSinceStartup() + initTimeoutSeconds;
    while (!QnFacebook::IsInitialized()) {
        if (engine::Time::RealtimeSinceStartup() >= giveUpAt) {
            // A social service that never answers must not keep the game from starting.
            engine::Log::Warning("[AnalyticsLog] the social service did not initialise within {0} s; going on without it",
                                 initTimeoutSeconds);
            break;
        }
        co_await engine::EndOfFrame{};
    }
    // Set after a timeout too, so it means the wait is over, not that the social service works.
    hasInit = true;
    initRunning_ = false;
}

void AnalyticsLog::LogLevel(const std::string& level, LevelStatus status) {
    const std::string text = StatusName(status);
    if (fbAnalytics) QnFacebook::AchievedLevelEvent(level, text);
    if (appsFlyer) QnAppsFlyer::AchievedLevelEvent(level, text);
}

// ---------------------------------------------------------------- social

bool QnFacebook::IsInitialized() { return engine::SocialService::Instance().IsInitialized(); }

void QnFacebook::OnCreate() {
    MonoBehaviorSingleton::OnCreate();
    auto& social = engine::SocialService::Instance();
    if (social.IsInitialized()) {
        social.ActivateApp();
        return;
    }
    // The callback captures nothing and fetches the service anew, so it doesn't depend on this
    // component still existing.
    social.Init([] {
        auto& s = engine::SocialService::Instance();
        if (s.IsInitialized())
            s.ActivateApp();
        else
            engine::Log::Error("Fail to initialize the Facebook SDK");
    });
}

void QnFacebook::AchievedLevelEvent(const std::string& level, const std::string& status) {
    auto& social = engine::SocialService::Instance();
    // Events that come before the service is ready are dropped here, not queued.
    if (!social.IsInitialized()) return;
    social.LogAppEvent("fb_mobile_level_achieved", 1.0, {{"fb_level", level}, {"fb_description", status}});
}

void QnFacebook::LogIn(std::function<void(const std::string&)> callback) {
    logInResultCallback = std::move(callback);
    if (!IsInitialized()) {
        engine::Log::Error("FB is not initialized!");
        return;
    }
    engine::SocialService::Instance().LogIn("public_profile", [this](const std::string& id) {
        // Read when the answer arrives, so a later LogIn replaces the receiver of one still
        // pending; an empty callback is skipped.
        if (logInResultCallback) logInResultCallback(id);
    });
}

// ---------------------------------------------------------------- attribution

void QnAppsFlyer::AchievedLevelEvent(const std::string& level, const std::string& status) {
    engine::AttributionService::Instance().TrackEvent("af_level_achieved", {{"af_level", level}, {"af_description", status}});
}

std::string QnAppsFlyer::GetUserId() { return engine::AttributionService::Instance().InstallationId(); }

// ---------------------------------------------------------------- game analytics

void QnGameAnalytics::OnCreate() {
    MonoBehaviorSingleton::OnCreate();
    engine::GameAnalyticsService::Instance().Init();
}

}  // namespace Quillon::Library
