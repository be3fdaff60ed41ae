/*
 * Answers the engine's questions about platform, screen, locale and build, and carries out or
 * records requests to open addresses, vibrate and pace frames. Everything mutable sits in one
 * shared state, so calls made before Configure see the default options. Frame settings go both to
 * that state and to the current world's clock, and the clock is what gets read back while a world
 * exists. Address and vibration requests pile up in lists until ClearRecords.
 */
#include "engine/platform/Device.h"

#include <cstdlib>

#include <SDL.h>

#include "engine/core/BuildInfo.h"
#include "engine/core/Log.h"
#include "engine/render/Screen.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

struct DeviceState {
    DeviceOptions options;
    std::vector<std::string> urls;
    std::vector<VibrationRequest> vibrations;
    // Kept here when no world runs, so the setting is not lost before the loop starts.
    int targetFrameRate = -1;
    int vSyncCount = 0;
};

// Built on first use, so static initialisers elsewhere can already call in.
DeviceState& State() {
    static DeviceState s;
    return s;
}

}  // namespace

void Device::Configure(const DeviceOptions& options) { State().options = options; }

PlatformKind Device::Kind() { return State().options.kind; }
DeviceSystem Device::System() { return State().options.system; }
bool Device::CanQuit() { return State().options.canQuit; }

// Any setting but the two exact words falls back to the screen's shape; a square screen counts as
// portrait.
Orientation Device::GetOrientation() {
    const std::string& o = State().options.orientation;
    if (o == "landscape") return Orientation::Landscape;
    if (o == "portrait") return Orientation::Portrait;
    return Screen::Width() > Screen::Height() ? Orientation::Landscape : Orientation::Portrait;
}

int Device::ScreenWidth() { return Screen::Width(); }
int Device::ScreenHeight() { return Screen::Height(); }

std::string Device::Version() { return BuildInfo::VERSION; }
std::string Device::SystemLocale() {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        if (!v || !*v) continue;
        std::string value(v);
        // LANGUAGE may hold a priority list: "de:en" gives "de". Without a colon, find returns
        // npos and the whole value stays.
        if (std::string(name) == "LANGUAGE") value = value.substr(0, value.find(':'));
        // The C locales name no language, so the search goes on: LC_ALL=C with LANG=fr_FR.UTF-8
        // returns "fr_FR.UTF-8", encoding suffix included.
        if (value.empty() || value == "C" || value == "POSIX" || value.rfind("C.", 0) == 0) continue;
        return value;
    }
    return "";
}

std::string Device::Identifier() { return BuildInfo::IDENTIFIER; }
std::string Device::ProductName() { return BuildInfo::PRODUCT; }

void Device::OpenURL(std::string_view url) {
    std::string u(url);
    // Recorded before the option check, so the list also holds addresses that were never opened.
    State().urls.push_back(u);
    Log::Info("[Device] Open URL {0}", u);
    if (!State().options.openUrls) return;
    if (SDL_OpenURL(u.c_str()) != 0) Log::Warning("[Device] The address {0} couldn't be opened: {1}", u, SDL_GetError());
}

const std::vector<std::string>& Device::OpenedUrls() { return State().urls; }

void Device::Vibrate(int milliseconds) {
    VibrationRequest r;
    r.milliseconds = milliseconds;
    r.delivered = System() == DeviceSystem::Android;
    if (World* w = World::CurrentOrNull()) {
        r.realtime = w->GetClock().realtime;
        r.frame = w->GetClock().frameCount;
    }
    State().vibrations.push_back(r);
}

const std::vector<VibrationRequest>& Device::Vibrations() { return State().vibrations; }

void Device::SetTargetFrameRate(int fps) {
    State().targetFrameRate = fps;
    if (World* w = World::CurrentOrNull()) w->GetClock().targetFrameRate = fps;
}

int Device::TargetFrameRate() {
    World* w = World::CurrentOrNull();
    return w ? w->GetClock().targetFrameRate : State().targetFrameRate;
}

void Device::SetVSyncCount(int count) {
    State().vSyncCount = count;
    if (World* w = World::CurrentOrNull()) w->GetClock().vSyncCount = count;
}

int Device::VSyncCount() {
    World* w = World::CurrentOrNull();
    return w ? w->GetClock().vSyncCount : State().vSyncCount;
}

// Options and frame settings stay; references handed out earlier see the emptied lists.
void Device::ClearRecords() {
    State().urls.clear();
    State().vibrations.clear();
}

}  // namespace engine
