// Keys the program itself answers, whatever the game does: F11 and Alt+Enter switch between a
// window and fullscreen; F12 saves a picture of the screen into the user's pictures folder
// ("wirebuild-YYYYMMDD-HHMMSS.png") and logs where it went.
#pragma once

#include <string>

#include "engine/scene/World.h"

namespace engine {

class AppHotkeys : public System {
public:
    explicit AppHotkeys(std::string picturesFolder) : pictures_(std::move(picturesFolder)) {}
    // Runs after the input service has read this frame's events.
    void BeginFrame() override;
    // Saves the last drawn frame into the pictures folder; the file's path, or "" when it failed.
    std::string SaveScreenshot();
    // The file a screenshot taken now would go to (a new name, never an existing file's).
    std::string NextScreenshotPath() const;

private:
    std::string pictures_;
};

}  // namespace engine
