#include "engine/app/AppHotkeys.h"

#include <ctime>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"

namespace engine {

void AppHotkeys::BeginFrame() {
    Input* input = Input::Current();
    Renderer* renderer = Renderer::Current();
    if (!input || !renderer) return;
    // A quick Alt+Enter can press and release both keys between two frames: an Alt that went down
    // or up in this frame counts as held with the Enter.
    const bool alt = input->GetKey(KeyCode::LeftAlt) || input->GetKey(KeyCode::RightAlt) ||
                     input->GetKeyDown(KeyCode::LeftAlt) || input->GetKeyDown(KeyCode::RightAlt) ||
                     input->GetKeyUp(KeyCode::LeftAlt) || input->GetKeyUp(KeyCode::RightAlt);
    if (input->GetKeyDown(KeyCode::F11) || (alt && input->GetKeyDown(KeyCode::Return))) renderer->ToggleFullscreen();
    if (input->GetKeyDown(KeyCode::F12)) SaveScreenshot();
}

std::string AppHotkeys::NextScreenshotPath() const {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", &local);
    const std::filesystem::path folder(pictures_);
    std::filesystem::path p = folder / (std::string("wirebuild-") + stamp + ".png");
    // Two pictures within one second get a number rather than replacing each other.
    for (int n = 2; std::filesystem::exists(p); ++n)
        p = folder / (std::string("wirebuild-") + stamp + "-" + std::to_string(n) + ".png");
    return p.string();
}

std::string AppHotkeys::SaveScreenshot() {
    Renderer* renderer = Renderer::Current();
    if (!renderer) return "";
    const std::string path = NextScreenshotPath();
    if (!renderer->SaveScreenshot(path)) return "";
    Log::Info("Screenshot saved to {0}", path);
    return path;
}

}  // namespace engine
