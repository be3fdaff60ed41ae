// The one place the game reports level starts, failures and clears; it forwards each report to the
// analytics services switched on for it.
#pragma once

#include <string>

#include "engine/scene/Routine.h"
#include "game/core/MonoBehaviorSingleton.h"

namespace Quillon::Library {

class AnalyticsLog : public MonoBehaviorSingleton<AnalyticsLog> {
public:
    enum class LevelStatus { None = 0, Start = 1, Clear = 2, Fail = 3 };

    bool hasInit = false;
    bool fbAnalytics = false;
    bool gameAnalytics = false;
    bool appsFlyer = false;
    // Real seconds to wait for the social service before going on without it.
    float initTimeoutSeconds = 5.0f;

    void Init();
    void LogLevel(const std::string& level, LevelStatus status);
    static const char* StatusName(LevelStatus status);

    static void Reflect(engine::TypeBuilder<AnalyticsLog>& t) {
        t.Field("fbAnalytics", &AnalyticsLog::fbAnalytics)
            .Field("gameAnalytics", &AnalyticsLog::gameAnalytics)
            .Field("appsFlyer", &AnalyticsLog::appsFlyer)
            .Field("initTimeoutSeconds", &AnalyticsLog::initTimeoutSeconds);
    }

private:
    engine::Routine InitRoutine();
    bool initRunning_ = false;
};

// The social network's analytics (app events) and sign-in.
class QnFacebook : public MonoBehaviorSingleton<QnFacebook> {
public:
    std::function<void(const std::string&)> logInResultCallback;

    static void AchievedLevelEvent(const std::string& level, const std::string& status);
    void LogIn(std::function<void(const std::string&)> callback);
    static bool IsInitialized();

protected:
    void OnCreate() override;
};

// The attribution service: level events and the installation id.
class QnAppsFlyer : public MonoBehaviorSingleton<QnAppsFlyer> {
public:
    static void AchievedLevelEvent(const std::string& level, const std::string& status);
    static std::string GetUserId();
};

// Holds the game-analytics service, which works on its own.
class QnGameAnalytics : public MonoBehaviorSingleton<QnGameAnalytics> {
public:
    engine::SceneObject* gameAnalytics = nullptr;
    static void Reflect(engine::TypeBuilder<QnGameAnalytics>& t) { t.Field("gameAnalytics", &QnGameAnalytics::gameAnalytics); }

protected:
    void OnCreate() override;
};

}  // namespace Quillon::Library
