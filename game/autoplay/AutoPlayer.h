// The autoplay bot (--autoplay): plays the game the way a person does, through synthetic pointer
// input only. On the title it presses PLAY, on the tap-to-start screen it taps, in play it steers the
// builder by dragging (BuilderPilot decides the way, from what PlayView reads of the level), on the
// clear screen it answers the rating question with NO, lets the advert run out (pressing its close
// button only when it stays up far too long) and presses NEXT, and on the failure screen it presses
// RETRY. It waits a moment on every screen before pressing, as a person looks before tapping.
//
// It is a frame service run after the input service: what it queues in a frame reaches the game at
// the next frame, as a device's events would, and a recorded run needs no bot to be replayed. It
// reads the game but changes nothing in it, and draws its randomness from its own source.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Vector.h"
#include "engine/scene/World.h"
#include "game/autoplay/BuilderPilot.h"

class AutoPlayer : public engine::System {
public:
    struct Settings {
        float lookSeconds = 0.6f;       // a button must be up this long before it is pressed
        float retrySeconds = 1.5f;      // after a press, the wait before pressing again
        float adPatienceSeconds = 10.0f; // an advert up longer than this is closed by its button
        float dragStepPixels = 6.0f;    // how far the finger moves to set a new direction
        float turnDegrees = 4.0f;       // direction changes smaller than this are not dragged
        float edgePixels = 40.0f;       // a finger this near the screen's edge is lifted and put back
        uint64_t seed = 1;
        // false: it presses the screens' buttons only and leaves the builder to another player.
        bool steer = true;
        BuilderPilot::Settings pilot;
    };
    // Fills the pilot's picture of the level; false while there is none (PlayView by default).
    using ViewSource = std::function<bool(PilotView&)>;

    explicit AutoPlayer(Settings settings, ViewSource source = {});
    explicit AutoPlayer() : AutoPlayer(Settings{}) {}

    void BeginFrame() override;

    // What it has done, for tests and the log.
    int Presses() const { return presses_; }
    int DragsStarted() const { return dragsStarted_; }
    const std::string& LastPress() const { return lastPress_; }
    const BuilderPilot& Pilot() const { return pilot_; }

private:
    // Presses the button bound to component.method once it has been up for lookSeconds. True while
    // such a button is there (pressed or being looked at).
    bool PressWhenReady(std::string_view component, std::string_view method);
    void Play(float gameSeconds);
    void LiftFinger();
    std::optional<engine::Vector2> FreeSpotForFinger() const;

    Settings settings_;
    ViewSource source_;
    BuilderPilot pilot_;
    PilotView view_;

    // Presses.
    bool releaseNext_ = false;
    float pauseLeft_ = 0;
    int32_t lookingAt_ = 0;
    float lookedFor_ = 0;
    float adUpFor_ = 0;
    int presses_ = 0;
    std::string lastPress_;

    // The drag in play.
    int lastState_ = -1;
    bool fingerDown_ = false;
    engine::Vector2 finger_;
    std::optional<engine::Vector2> dragged_;  // the screen direction last dragged
    int dragsStarted_ = 0;
};
