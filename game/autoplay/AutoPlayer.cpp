/*
 * Plays the game by queueing pointer events, at most one small step per frame. BeginFrame first
 * finishes a press begun earlier, then notes a change of main state, and then either looks for
 * that screen's button through PressWhenReady or steers through Play. Play reads the level through
 * source_, asks pilot_ for a way and turns it into short drags. Button presses and steering share
 * one pointer, so the steering finger is lifted as soon as the state is no longer START_GAME.
 */
#include "game/autoplay/AutoPlayer.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/AdService.h"
#include "game/autoplay/MainState.h"
#include "game/autoplay/PlayView.h"
#include "game/autoplay/ScreenButtons.h"
#include "game/flow/GamePlayBase.h"
#include "game/flow/MainProcessManager.h"

using engine::Vector2;
using Quillon::Library::MainProcessManager;
using State = Quillon::Library::MainProcessState;

AutoPlayer::AutoPlayer(Settings settings, ViewSource source)
    : settings_(settings), source_(std::move(source)), pilot_(settings.seed, settings.pilot) {
    if (!source_) {
        // std::function needs a copyable callable, hence the shared pointer; the same PlayView
        // serves every read.
        auto view = std::make_shared<PlayView>();
        source_ = [view](PilotView& v) { return view->Read(v); };
    }
}

// False means only that there is no such button, which lets callers fall back to another one. With
// lookSeconds 0.6 and frames of 0.25 s the time adds up to 0.25, 0.5 and 0.75, so the press comes
// on the third frame.
bool AutoPlayer::PressWhenReady(std::string_view component, std::string_view method) {
    std::optional<ScreenButton> b = ScreenButtons::Find(component, method);
    if (!b) return false;
    // Time gathered on one button must not count toward another that takes its place.
    if (b->id != lookingAt_) {
        lookingAt_ = b->id;
        lookedFor_ = 0;
    }
    lookedFor_ += engine::World::Current().GetClock().unscaledDeltaTime;
    if (lookedFor_ < settings_.lookSeconds) return true;
    engine::Input::Current()->SimulatePointerDown(b->centre);
    // The release waits for the next BeginFrame, so press and release fall in separate frames.
    releaseNext_ = true;
    lookedFor_ = 0;
    ++presses_;
    lastPress_ = std::string(component) + "." + std::string(method);
    engine::Log::Info("[AutoPlayer] {0}", lastPress_);
    return true;
}

std::optional<Vector2> AutoPlayer::FreeSpotForFinger() const {
    engine::Input* in = engine::Input::Current();
    const float w = float(in->ScreenWidth()), h = float(in->ScreenHeight());
    // The lower middle of the screen first, where a thumb rests; then around it.
    static constexpr Vector2 SPOTS[] = {{0.5f, 0.4f}, {0.5f, 0.55f}, {0.35f, 0.4f}, {0.65f, 0.4f},
                                        {0.5f, 0.25f}, {0.35f, 0.6f}, {0.65f, 0.6f}, {0.5f, 0.7f}};
    for (Vector2 s : SPOTS) {
        Vector2 p{std::floor(s.x * w), std::floor(s.y * h)};
        if (ScreenButtons::FreeForGame(p)) return p;
    }
    return std::nullopt;
}

// Does nothing when the finger is up, so it can be called every frame. Forgetting the dragged
// direction makes the next drag move at once.
void AutoPlayer::LiftFinger() {
    if (!fingerDown_) return;
    engine::Input::Current()->SimulatePointerUp();
    fingerDown_ = false;
    dragged_.reset();
}

void AutoPlayer::Play(float gameSeconds) {
    auto* level = Quillon::Library::GamePlayBase::Current();
    // source_ comes last, so view_ is refilled only while a level is being played.
    if (!settings_.steer || !level || !level->isPlaying() || !source_(view_)) {
        LiftFinger();
        return;
    }
    std::optional<engine::Vector3> way = pilot_.Steer(view_, gameSeconds);
    if (!way) {
        LiftFinger();
        return;
    }
    engine::Input* in = engine::Input::Current();
    if (!fingerDown_) {
        std::optional<Vector2> spot = FreeSpotForFinger();
        // With every spot covered by a button the finger stays up, and the next frame tries again.
        if (!spot) return;
        in->SimulatePointerDown(*spot);
        fingerDown_ = true;
        finger_ = *spot;
        dragged_.reset();
        ++dragsStarted_;
        // Touching down takes a frame of its own; the first move follows in the next one.
        return;
    }
    Vector2 dir = BuilderPilot::ScreenDirection(*way, view_.cameraHeading);
    if (dragged_) {
        // Both are unit vectors, so the dot product is the cosine of the turn. At 4 degrees the
        // limit is about 0.9976: a turn of 3 degrees (0.9986) is left alone, one of 5 (0.9962) is
        // dragged.
        float cosTurn = Vector2::Dot(*dragged_, dir);
        // A finger held still keeps the builder going the way it last moved.
        if (cosTurn >= std::cos(settings_.turnDegrees * 3.14159265f / 180.0f)) return;
    }
    Vector2 next = finger_ + dir * settings_.dragStepPixels;
    const float m = settings_.edgePixels;
    // With a margin of 40, a finger at x = 45 that should go 6 pixels left would reach 39, so it
    // is lifted instead.
    if (next.x < m || next.y < m || next.x > float(in->ScreenWidth()) - m || next.y > float(in->ScreenHeight()) - m) {
        // Out of room: lift the finger and put it down again in the middle.
        LiftFinger();
        return;
    }
    in->SimulatePointerMove(next);
    finger_ = next;
    dragged_ = dir;
}

void AutoPlayer::BeginFrame() {
    engine::Input* in = engine::Input::Current();
    engine::World* world = engine::World::CurrentOrNull();
    if (!in || !world) return;
    const engine::Clock& clock = world->GetClock();
    // Comes before the state is read, so the pointer goes up even when the press has already
    // changed the screen.
    if (releaseNext_) {
        in->SimulatePointerUp();
        releaseNext_ = false;
        pauseLeft_ = settings_.retrySeconds;
        return;
    }
    std::optional<State> current = CurrentMainState();
    if (!current) return;
    State state = *current;
    if (int(state) != lastState_) {
        // A new screen: look at it afresh.
        lastState_ = int(state);
        pauseLeft_ = 0;
        lookingAt_ = 0;
        adUpFor_ = 0;
        // Deaths and clears are counted once, on entering the screen. Reset, on entering play,
        // seeds the pilot from the death count, so the count must be up to date by then.
        if (state == State::GAME_OVER) pilot_.NoteDeath();
        if (state == State::GAME_CLEAR) pilot_.NoteClear();
        if (state == State::START_GAME) pilot_.Reset();
    }
    if (state != State::START_GAME) LiftFinger();
    if (pauseLeft_ > 0) {
        pauseLeft_ -= clock.unscaledDeltaTime;
        // The pause holds back button presses only; steering goes on through it.
        if (state != State::START_GAME) return;
    }
    switch (state) {
        case State::MENU: PressWhenReady("UIGameTitle", "OnClick_Start"); break;
        case State::TAP_TO_START: PressWhenReady("UITapToStart", "OnStartGame"); break;
        // Steering runs on game time, while the waits for buttons use unscaled time and so pass
        // even when game time stands still.
        case State::START_GAME: Play(clock.deltaTime); break;
        case State::GAME_OVER:
            // CONTINUE when the failure screen offers it, else RETRY.
            if (!PressWhenReady("UIGameOver", "Continue")) PressWhenReady("UIGameOver", "Restart");
            break;
        case State::GAME_CLEAR: {
            // The rating question comes first; then an advert may run before the clear screen.
            if (PressWhenReady("ConfirmUI", "OnCancelButton")) break;
            engine::AdService* ads = engine::AdService::Current();
            if (ads && ads->InterstitialOnScreen()) {
                adUpFor_ += clock.unscaledDeltaTime;
                // The look time starts only once patience has run out, so with the defaults the
                // close button is pressed after about 10.6 s.
                if (adUpFor_ > settings_.adPatienceSeconds) PressWhenReady("HouseAdOverlay", "OnClickInterstitial");
                break;
            }
            adUpFor_ = 0;
            PressWhenReady("UIGameClear", "ToNextLevel");
            break;
        }
        default: break;
    }
}
