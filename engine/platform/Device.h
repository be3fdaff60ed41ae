// Facts about the device the game runs on, and the few things it asks of it.
//   - Platform kind: Desktop for this build (DeviceOptions may say otherwise, for tests).
//   - Orientation: as --orientation says, otherwise landscape when the screen is wider than tall.
//   - Screen size: the drawn size in pixels (engine::Screen, kept by the renderer).
//   - Version, identifier and product name: from the build.
//   - Opening a web address: every request is recorded; it reaches the desktop's browser (through
//     SDL) only when opening is switched on (windowed runs), never in headless runs and tests.
//   - Vibration: a desktop has no vibrator, so a request reaches no device; each one is recorded.
//   - Frame rate target and vertical sync: stored in the world's clock, applied by the loop and the
//     renderer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class PlatformKind { Desktop, Phone, Console };
enum class Orientation { Portrait, Landscape };

// The operating system family; a desktop build is Desktop. Phone families exist so that code written
// for phones can be exercised (DeviceOptions) without one.
enum class DeviceSystem { Desktop, Android, IOS };

struct VibrationRequest {
    int milliseconds = 0;
    bool delivered = false;  // reached a vibrator (only Android devices have one here)
    double realtime = 0;  // the world's real time when asked
    int64_t frame = 0;
};

struct DeviceOptions {
    std::string orientation;  // "", "portrait" or "landscape"
    bool openUrls = false;    // hand addresses to the desktop's browser
    bool canQuit = true;      // a program can be quit; a page in a browser cannot
    PlatformKind kind = PlatformKind::Desktop;
    DeviceSystem system = DeviceSystem::Desktop;
};

class Device {
public:
    static void Configure(const DeviceOptions& options);

    static PlatformKind Kind();
    static DeviceSystem System();
    static bool IsMobile() { return Kind() == PlatformKind::Phone; }
    static bool IsDesktop() { return Kind() == PlatformKind::Desktop; }
    // Whether the game may offer to quit (not in a browser, where the page stays).
    static bool CanQuit();
    static Orientation GetOrientation();
    static bool IsLandscape() { return GetOrientation() == Orientation::Landscape; }
    static int ScreenWidth();
    static int ScreenHeight();

    // The user's language as the desktop sets it ("zh_TW.UTF-8", "de_DE"): the first entry of
    // LANGUAGE, else LC_ALL, LC_MESSAGES, LANG; "" when none is set (or it is "C" / "POSIX").
    static std::string SystemLocale();

    static std::string Version();
    static std::string Identifier();
    static std::string ProductName();

    static void OpenURL(std::string_view url);
    static const std::vector<std::string>& OpenedUrls();

    // Asks the vibrator for `milliseconds`; recorded, and delivered only where there is one.
    static void Vibrate(int milliseconds);
    static const std::vector<VibrationRequest>& Vibrations();

    static void SetTargetFrameRate(int fps);
    static int TargetFrameRate();
    static void SetVSyncCount(int count);
    static int VSyncCount();

    // Forgets the recorded requests (tests).
    static void ClearRecords();
};

}  // namespace engine
