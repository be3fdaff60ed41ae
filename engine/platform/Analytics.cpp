/*
 * Appends events as JSON lines to a journal file, on behalf of three process-wide services. The
 * services find the journal through a pointer its constructor sets, so an event sent while no
 * journal exists is dropped. The journal's BeginFrame also drives the social service: Init sets a
 * due time, and Poll later marks the service ready and runs the waiting callback. Until then app
 * activation and app events are dropped, while a login is still journalled, with an empty user.
 */
#include "engine/platform/Analytics.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace fs = std::filesystem;

namespace engine {

namespace {
AnalyticsJournal* g_journal = nullptr;

// Without a world the time is 0, so a wait started then ends once a world's real time reaches
// initSeconds_.
double RealNow() {
    World* w = World::CurrentOrNull();
    return w ? w->GetClock().realtime : 0.0;
}
}  // namespace

AnalyticsJournal::AnalyticsJournal(std::string folder, uintmax_t maxBytes)
    : folder_(std::move(folder)), maxBytes_(maxBytes) {
    // A folder that can't be made is not reported here; it shows as the warning of the first
    // failed write.
    std::error_code ec;
    fs::create_directories(folder_, ec);
    path_ = (fs::path(folder_) / "analytics.jsonl").string();
    rotatedPath_ = (fs::path(folder_) / "analytics.1.jsonl").string();
    g_journal = this;
}

AnalyticsJournal::~AnalyticsJournal() {
    // A newer journal may already have taken over the pointer; destroying the older one must not
    // cut it off.
    if (g_journal == this) g_journal = nullptr;
}

AnalyticsJournal* AnalyticsJournal::Current() { return g_journal; }

void AnalyticsJournal::BeginFrame() { SocialService::Instance().Poll(RealNow()); }

void AnalyticsJournal::Write(const std::string& service, const std::string& event,
                             const std::map<std::string, std::string>& params, double value, bool hasValue) {
    nlohmann::ordered_json line;
    line["time"] = RealNow();
    line["service"] = service;
    line["event"] = event;
    if (hasValue) line["value"] = value;
    if (!params.empty()) line["params"] = params;
    const std::string text = line.dump() + "\n";
    // Keeps the size check, the move and the append together, so two threads can't both rotate the
    // file.
    std::lock_guard lock(mutex_);
    std::error_code ec;
    const uintmax_t size = fs::file_size(path_, ec);
    // With the default limit of 1048576 bytes, a file of 1048500 and a line of 100 would make
    // 1048600, so the file moves first. An empty file isn't moved, so a line longer than the limit
    // is still written. A missing file sets ec and skips the move.
    if (!ec && size > 0 && size + text.size() > maxBytes_) {
        fs::rename(path_, rotatedPath_, ec);
        if (ec && !warned_) Log::Warning("The analytics journal {0} couldn't be rotated ({1})", path_, ec.message());
        warned_ = warned_ || ec;
    }
    std::ofstream out(path_, std::ios::app);
    if (!out) {
        if (!warned_) Log::Warning("The analytics journal {0} couldn't be written", path_);
        warned_ = true;
        return;
    }
    out << text;
}

static void Journal(const std::string& service, const std::string& event,
                    const std::map<std::string, std::string>& params = {}, double value = 0, bool hasValue = false) {
    if (AnalyticsJournal* j = AnalyticsJournal::Current()) j->Write(service, event, params, value, hasValue);
}

// ---------------------------------------------------------------- social

SocialService& SocialService::Instance() {
    static SocialService s;
    return s;
}

void SocialService::Configure(double initialiseSeconds, bool initialises) {
    initSeconds_ = initialiseSeconds;
    initialises_ = initialises;
}

void SocialService::Reset() {
    initialized_ = pending_ = false;
    initAt_ = -1;
    done_ = {};
}

void SocialService::Init(std::function<void()> done) {
    if (initialized_) {
        if (done) done();
        return;
    }
    // One callback can wait at a time: another Init before Poll delivers replaces it and restarts
    // the delay.
    done_ = std::move(done);
    pending_ = true;
    initAt_ = RealNow() + initSeconds_;
}

void SocialService::Poll(double realtime) {
    if (!pending_ || !initialises_ || realtime < initAt_) return;
    pending_ = false;
    initialized_ = true;
    Journal("social", "sdk_initialized");
    // Taken out of the member before it runs, with the flags already set, so the callback may call
    // Init or Reset itself.
    auto done = std::move(done_);
    done_ = {};
    if (done) done();
}

void SocialService::ActivateApp() {
    if (!initialized_) return;
    Journal("social", "fb_mobile_activate_app");
}

void SocialService::LogAppEvent(const std::string& name, double value, const std::map<std::string, std::string>& params) {
    if (!initialized_) return;
    Journal("social", name, params, value, true);
}

void SocialService::LogIn(const std::string& permission, std::function<void(const std::string&)> result) {
    std::string id = initialized_ ? "local-" + AttributionService::Instance().InstallationId() : "";
    Journal("social", "login", {{"permission", permission}, {"user", id}});
    if (result) result(id);
}

// ---------------------------------------------------------------- attribution

AttributionService& AttributionService::Instance() {
    static AttributionService s;
    return s;
}

void AttributionService::TrackEvent(const std::string& name, const std::map<std::string, std::string>& values) {
    Journal("attribution", name, values);
}

std::string AttributionService::InstallationId() {
    if (!id_.empty()) return id_;
    AnalyticsJournal* j = AnalyticsJournal::Current();
    // Without a journal there is no folder, and the id lasts until Reset or the end of the
    // process.
    fs::path file = j ? fs::path(j->Folder()) / "installation-id" : fs::path();
    if (!file.empty()) {
        std::ifstream in(file);
        std::string stored;
        if (in >> stored && stored.size() == 32 && stored.find_first_not_of("0123456789abcdef") == std::string::npos) {
            id_ = stored;
            return id_;
        }
    }
    std::random_device rd;
    char buf[33];
    // Each pass writes eight digits and a terminator that the next pass overwrites. The last one
    // starts at 24 and ends at index 32, hence 33 bytes.
    for (int i = 0; i < 32; i += 8) std::snprintf(buf + i, 9, "%08x", rd());
    id_ = std::string(buf, 32);
    if (!file.empty()) {
        // Written under another name first, so stopping halfway leaves no cut-off id under the
        // final name. The inner block closes the stream before the rename.
        fs::path tmp = file;
        tmp += ".tmp";
        {
            std::ofstream out(tmp, std::ios::trunc);
            out << id_ << "\n";
        }
        std::error_code ec;
        fs::rename(tmp, file, ec);
    }
    return id_;
}

// ---------------------------------------------------------------- game analytics

GameAnalyticsService& GameAnalyticsService::Instance() {
    static GameAnalyticsService s;
    return s;
}

void GameAnalyticsService::Init() {
    if (initialized_) return;
    initialized_ = true;
    Journal("game_analytics", "session_start");
}

}  // namespace engine
