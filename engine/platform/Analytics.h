// The analytics services the game reports to. Nothing leaves the machine: every event is appended
// as one JSON line to the analytics journal in the user's data folder ("analytics.jsonl"), which
// tests and people read.
//   SocialService       initialise, app activation, app events with a value and parameters, sign-in
//   AttributionService  tracked events and the installation id (kept in the data folder)
//   GameAnalyticsService present and initialised; the game sends it nothing
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "engine/scene/World.h"

namespace engine {

// Also the frame hook that delivers the social service's initialisation on the main thread.
// The journal is kept to a bounded size: a line that would take "analytics.jsonl" past `maxBytes`
// first moves the file to "analytics.1.jsonl" (replacing the older one), so the two together never
// hold much more than twice `maxBytes` however long the game is played.
class AnalyticsJournal : public System {
public:
    static constexpr uintmax_t DEFAULT_MAX_BYTES = 1u << 20;

    // Appends to `<folder>/analytics.jsonl` (the folder is made if needed).
    explicit AnalyticsJournal(std::string folder, uintmax_t maxBytes = DEFAULT_MAX_BYTES);
    static AnalyticsJournal* Current();
    void Write(const std::string& service, const std::string& event, const std::map<std::string, std::string>& params,
               double value = 0.0, bool hasValue = false);
    const std::string& Path() const { return path_; }
    // Where the previous part of the journal goes when the file is full.
    const std::string& RotatedPath() const { return rotatedPath_; }
    const std::string& Folder() const { return folder_; }
    ~AnalyticsJournal() override;
    void BeginFrame() override;

private:
    std::string folder_;
    std::string path_;
    std::string rotatedPath_;
    uintmax_t maxBytes_;
    bool warned_ = false;
    std::mutex mutex_;
};

class SocialService {
public:
    static SocialService& Instance();
    // Starts initialising; `done` runs on the main thread once it has (see Poll).
    void Init(std::function<void()> done);
    bool IsInitialized() const { return initialized_; }
    void ActivateApp();
    void LogAppEvent(const std::string& name, double value, const std::map<std::string, std::string>& params);
    // Desktop sign-in: the local player's id, or empty when not initialised.
    void LogIn(const std::string& permission, std::function<void(const std::string& userId)> result);
    // Delivers the pending initialisation; called once per frame by the platform service.
    void Poll(double realtime);
    // How long initialising takes, and whether it ever finishes (settings; tests use them).
    void Configure(double initialiseSeconds, bool initialises);
    void Reset();

private:
    bool initialized_ = false, pending_ = false, initialises_ = true;
    double initSeconds_ = 0.1, initAt_ = -1;
    std::function<void()> done_;
};

class AttributionService {
public:
    static AttributionService& Instance();
    void TrackEvent(const std::string& name, const std::map<std::string, std::string>& values);
    // A random id made on first use and kept in `<data folder>/installation-id`.
    std::string InstallationId();
    void Reset() { id_.clear(); }

private:
    std::string id_;
};

class GameAnalyticsService {
public:
    static GameAnalyticsService& Instance();
    void Init();
    bool IsInitialized() const { return initialized_; }
    void Reset() { initialized_ = false; }

private:
    bool initialized_ = false;
};

}  // namespace engine
