// How the game feels in a new player's hands: the first six designed levels of the shipped game
// played headless at a fixed 30 frames per second on a 720x1280 portrait screen, once by the bot
// (its own steering, for the reference clear times) and once by a naive player: it holds the one
// arrow key whose screen direction points most nearly at the nearest unbuilt block, changes key
// (or lets go) at most twice a second, and never steers round anything, as a person new to the
// game does. The bot presses the screens' buttons in both runs (PLAY, tap to start, RETRY, NEXT).
// Then the same on the 1280x720 landscape screen.
//
// Per level it prints, each against its goal with PASS / FAIL (the last tenth's share too):
//   - the naive clear time (game seconds from the level's first tap to its clear, failed attempts
//     included) against the bot's: <= 2.5 x;
//   - reversals of the builder's walk per minute of held keys: how often the builder, while one
//     key stays held, turns to walk against that key's direction on the screen (the way it walks
//     seen in the camera's ground axes, so a camera turning under a held key shows here): <= 2;
//   - changes of direction of the camera's distance to the builder (the builder's depth in the
//     picture, which a sideways slide of the camera leaves alone) per minute of play (a swing of at
//     least 0.1 units counts): <= 6;
//   - the share of frames of play in which the builder is shorter than 48 pixels on the screen
//     (feet to head, projected by the main camera): 0 %. Each attempt starts with the whole model
//     in view, the camera then coming in to the builder; those frames until the builder first
//     reads at 48 px are left out of the share and their length printed on its own.
// It also prints, without a goal, the share of frames in which the nearest unbuilt block within
// 8 units of the builder is outside the picture. The run is the same every time (a fixed frame
// rate); `bench_feel N` plays with seed N (the game's and the bot's randomness), 1 by default.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/GameSetup.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/autoplay/MainState.h"
#include "game/core/EventManager.h"
#include "game/data/GamePlaySaveData.h"
#include "game/data/GameSetting.h"
#include "game/data/PlayerPrefsForJsonData.h"
#include "game/gameplay/CameraRotationAround.h"
#include "game/gameplay/GamePlay.h"
#include "game/gameplay/Level.h"
#include "game/gameplay/PlayerController.h"

namespace fs = std::filesystem;
using namespace engine;
using State = Quillon::Library::MainProcessState;

namespace {

constexpr int LEVELS = 6;
constexpr float KEY_SECONDS = 0.5f;    // a key is changed at most this often
constexpr float MIN_PIXELS = 48.0f;
constexpr float DISTANCE_SWING = 0.1f;

// The camera's ground axes: right and forward flattened onto the ground (x right, y up the screen).
Vector2 OnScreen(const Transform& camera, Vector3 world) {
    Vector3 right = camera.Right(), fwd = camera.Forward();
    right.y = fwd.y = 0;
    right = right.Normalized();
    fwd = fwd.Normalized();
    return {Vector3::Dot(world, right), Vector3::Dot(world, fwd)};
}

struct Key {
    KeyCode code;
    Vector2 way;
};
constexpr Key KEYS[] = {{KeyCode::UpArrow, {0, 1}}, {KeyCode::DownArrow, {0, -1}}, {KeyCode::LeftArrow, {-1, 0}},
                        {KeyCode::RightArrow, {1, 0}}};

// Holds the arrow key that points most nearly at the nearest unbuilt block.
class NaivePlayer : public System {
public:
    std::optional<int> held;  // index into KEYS

    void BeginFrame() override {
        const Clock& clock = World::Current().GetClock();
        sinceChange_ += clock.deltaTime;
        std::optional<int> want;
        GamePlay* gp = GamePlay::GetCurrentInstance();
        Camera* cam = Camera::Main();
        if (CurrentMainState() == State::START_GAME && gp && gp->level && gp->playerController && cam &&
            !gp->playerController->IsDead()) {
            const Vector3 b = gp->playerController->GetTransform().Position();
            Vector3 block;
            if (gp->level->NearestUnbuilt(b, 1e6f, block)) {
                const Vector2 way = OnScreen(cam->GetTransform(), block - b);
                if (way.Magnitude() > 0.3f) {
                    float best = -2;
                    for (int i = 0; i < 4; ++i) {
                        const float d = Vector2::Dot(way.Normalized(), KEYS[i].way);
                        if (d > best) {
                            best = d;
                            want = i;
                        }
                    }
                }
            }
        } else if (held) {
            Change(std::nullopt);  // off the play screen every key goes up at once
            return;
        }
        if (want != held && sinceChange_ >= KEY_SECONDS) Change(want);
    }

private:
    void Change(std::optional<int> to) {
        Input* in = Input::Current();
        if (held) in->SimulateKeyUp(KEYS[*held].code);
        if (to) in->SimulateKeyDown(KEYS[*to].code);
        held = to;
        sinceChange_ = 0;
    }
    float sinceChange_ = 1e9f;
};

struct LevelFigures {
    double playSeconds = 0, clearSeconds = 0, heldSeconds = 0;
    int reversals = 0, distanceReversals = 0;
    long frames = 0, tooSmall = 0, blockOut = 0, blockFrames = 0;
    double introSeconds = 0;  // the longest come-in of an attempt
    // Play seconds from the first tap to 90% of the blocks built in the attempt that cleared, and to
    // its last block: the last tenth of a level should not be a hunt.
    double ninetyAt = -1, doneAt = -1;
    double LastTenthShare() const { return doneAt > 0 && ninetyAt >= 0 ? (doneAt - ninetyAt) / doneAt : 1; }
    float nearest = 1e9f, farthest = 0;  // the camera's distance to the builder
    bool cleared = false;
    double ReversalsPerMinute() const { return heldSeconds > 0 ? reversals * 60.0 / heldSeconds : 0; }
    double DistancePerMinute() const { return playSeconds > 0 ? distanceReversals * 60.0 / playSeconds : 0; }
};

// Watches each frame of play: the walk against the held key, the camera's distance, the builder's size.
class Watcher : public System {
public:
    explicit Watcher(const NaivePlayer* naive) : naive_(naive) {}
    std::map<int, LevelFigures> levels;

    void EndFrame() override {
        const Clock& clock = World::Current().GetClock();
        std::optional<State> s = CurrentMainState();
        GamePlay* gp = GamePlay::GetCurrentInstance();
        if (!s || !gp) return;
        if (*s == State::LOAD && !cleared_) level_ = gp->displayLevel;
        LevelFigures& f = levels[level_];
        if (*s == State::GAME_CLEAR && !cleared_ && started_) {
            f.cleared = true;
            f.clearSeconds = clock.time - startTime_;
            cleared_ = true;
        }
        if (*s == State::LOAD && cleared_) {
            cleared_ = false;
            started_ = false;
        }
        // Play: from the tap to the last block (the end flight, which frames the whole model, sets off there).
        if (*s == State::START_GAME && gp->isEndGame && started_ && f.doneAt < 0) f.doneAt = clock.time - startTime_;
        if (*s != State::START_GAME || gp->isEndGame || !gp->playerController || gp->playerController->IsDead() ||
            !gp->cameraRotationAround) {
            hasLast_ = false;
            readSinceStart_ = false;  // the next attempt starts with the whole model in view
            intro_ = 0;
            return;
        }
        if (!started_) {
            started_ = true;
            startTime_ = clock.time;
        }
        if (gp->level && gp->level->totalBlocks > 0) {
            const bool ninety = gp->level->currentBlocks * 10 >= gp->level->totalBlocks * 9;
            if (!ninety) f.ninetyAt = -1;  // a failed attempt started again from nothing
            else if (f.ninetyAt < 0) f.ninetyAt = clock.time - startTime_;
        }
        CameraRotationAround* cam = gp->cameraRotationAround;
        const Transform& ct = cam->GetTransform();
        const Vector3 b = gp->playerController->GetTransform().Position();
        const float dt = clock.deltaTime;
        f.playSeconds += dt;
        ++f.frames;
        const bool small = cam->BuilderPixels() < MIN_PIXELS;
        if (!readSinceStart_ && !small) readSinceStart_ = true;
        if (!readSinceStart_) {
            intro_ += dt;
            f.introSeconds = std::max(f.introSeconds, intro_);
        } else if (small) {
            ++f.tooSmall;
        }
        Vector3 block;
        if (gp->level && gp->level->NearestUnbuilt(b, 8.0f, block)) {
            ++f.blockFrames;
            if (!cam->InPicture(block)) ++f.blockOut;
        }
        // The distance's swings: a change of direction counts once it has gone DISTANCE_SWING back
        // from the last turning point.
        // How far ahead of the camera the builder stands (its depth in the picture: the distance
        // that reads as the camera coming in or going out; a sideways slide leaves it).
        const float distance = Vector3::Dot(b - ct.Position(), ct.Forward());
        if (readSinceStart_) {
            f.nearest = std::min(f.nearest, distance);
            f.farthest = std::max(f.farthest, distance);
        }
        if (!hasLast_) {
            extreme_ = distance;
            trend_ = 0;
        } else if ((trend_ > 0 && distance > extreme_) || (trend_ < 0 && distance < extreme_)) {
            extreme_ = distance;
        } else if (std::fabs(distance - extreme_) >= DISTANCE_SWING) {
            const int now = distance > extreme_ ? 1 : -1;
            if (trend_ != 0) ++f.distanceReversals;
            trend_ = now;
            extreme_ = distance;
        }
        // The walk against the held key.
        std::optional<int> key = naive_ ? naive_->held : std::nullopt;
        if (key && hasLast_ && key == lastKey_) {
            f.heldSeconds += dt;
            Vector3 step = b - last_;
            step.y = 0;
            if (step.Magnitude() > 0.02f) {
                const float along = Vector2::Dot(OnScreen(ct, step).Normalized(), KEYS[*key].way);
                if (along < -0.3f && !against_) {
                    ++f.reversals;
                    against_ = true;
                }
                if (along > 0.3f) against_ = false;
            }
        } else {
            against_ = false;
        }
        lastKey_ = key;
        last_ = b;
        hasLast_ = true;
    }

private:
    const NaivePlayer* naive_;
    int level_ = 1;
    bool cleared_ = false, started_ = false;
    double startTime_ = 0;
    bool hasLast_ = false, against_ = false, readSinceStart_ = false;
    double intro_ = 0;
    Vector3 last_;
    std::optional<int> lastKey_;
    float extreme_ = 0;
    int trend_ = 0;
};

std::map<int, LevelFigures> Play(bool naive, bool landscape, uint64_t seed, const fs::path& saveDir) {
    using namespace Quillon::Library;
    GamePlaySaveData::ResetForTests();
    PlayerPrefsForJsonData::PlayerPrefsData = {};
    Quillon::Game::EventManager::Clear();
    GameSetting::Instance()->language = Language::English;
    GameSetting::Instance()->soundState = GameSetting::SoundState::ON;
    fs::remove_all(saveDir);
    AppOptions o;
    o.headless = true;
    o.render = false;
    o.levels = LEVELS;
    o.fixedFps = 30;
    o.frames = 30 * 60 * 60;
    o.seed = seed;
    o.windowWidth = landscape ? 1280 : 720;
    o.windowHeight = landscape ? 720 : 1280;
    o.orientation = landscape ? "landscape" : "portrait";
    o.saveDir = saveDir.string();
    o.dataRoot = std::string(WIREBUILD_SOURCE_DIR) + "/assets";
    o.logFile = (saveDir.parent_path() / (naive ? "naive.log" : "bot.log")).string();
    Application app;
    app.Configure(o);
    Wirebuild::InstallGame(app);
    AutoPlayer::Settings s;
    s.steer = !naive;
    s.seed = seed;
    AutoPlayer bot(s);
    NaivePlayer player;
    Watcher watcher(naive ? &player : nullptr);
    auto boot = app.onStart;
    app.onStart = [&, boot](Application& a) {
        boot(a);
        a.GetWorld().AddSystem(&bot);
        if (naive) a.GetWorld().AddSystem(&player);
        a.GetWorld().AddSystem(&watcher);
    };
    app.Run();
    app.GetWorld().RemoveSystem(&watcher);
    if (naive) app.GetWorld().RemoveSystem(&player);
    app.GetWorld().RemoveSystem(&bot);
    return watcher.levels;
}

bool Goal(const char* what, double value, double goal, const char* unit) {
    const bool pass = value <= goal;
    std::printf("  %-40s %8.2f%s  goal <= %.2f%s  %s\n", what, value, unit, goal, unit, pass ? "PASS" : "FAIL");
    return pass;
}

// Prints one orientation's figures against their goals; false when one is not met.
bool Report(const std::map<int, LevelFigures>& bot, const std::map<int, LevelFigures>& naive, const fs::path& dir) {
    bool pass = true;
    for (int level = 1; level <= LEVELS; ++level) {
        const LevelFigures b = bot.count(level) ? bot.at(level) : LevelFigures{};
        const LevelFigures n = naive.count(level) ? naive.at(level) : LevelFigures{};
        std::printf("level %d: bot %s in %.1f s, naive %s in %.1f s (%.1f s of keys held)\n", level,
                    b.cleared ? "cleared" : "did not clear", b.clearSeconds, n.cleared ? "cleared" : "did not clear",
                    n.clearSeconds, n.heldSeconds);
        if (!b.cleared || !n.cleared) {
            std::printf("  FAIL: not cleared (logs in %s)\n", dir.c_str());
            pass = false;
            continue;
        }
        pass &= Goal("naive clear time / bot's", n.clearSeconds / b.clearSeconds, 2.5, "x");
        pass &= Goal("walk reversals per minute of held keys", n.ReversalsPerMinute(), 2.0, "");
        pass &= Goal("camera distance reversals per minute", n.DistancePerMinute(), 6.0, "");
        pass &= Goal("frames with the builder under 48 px", 100.0 * n.tooSmall / std::max(n.frames, 1L), 0.0, "%");
        pass &= Goal("the last 10% of the blocks / the level's time", n.LastTenthShare(), 0.3, "x");
        std::printf("  %-40s %8.2f s   (no goal; the longest of an attempt)\n", "come-in from the whole-model view",
                    n.introSeconds);
        std::printf("  %-40s %5.1f - %.1f  (no goal)\n", "camera distance to the builder", n.nearest, n.farthest);
        std::printf("  %-40s %8.2f%%  (no goal; bot %.2f%%)\n", "frames with the near block off the picture",
                    100.0 * n.blockOut / std::max(n.blockFrames, 1L), 100.0 * b.blockOut / std::max(b.blockFrames, 1L));
    }
    return pass;
}

}  // namespace

int main(int argc, char** argv) {
    const uint64_t seed = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1;
    const fs::path dir = fs::temp_directory_path() / ("wb-bench-feel-" + std::to_string(::getpid()));
    fs::create_directories(dir / "xdg");
    fs::permissions(dir / "xdg", fs::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", (dir / "xdg").c_str(), 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Log::SetConsole(true, LogLevel::Warning);

    bool pass = true;
    for (bool landscape : {false, true}) {
        const auto bot = Play(false, landscape, seed, dir / "bot");
        const auto naive = Play(true, landscape, seed, dir / "naive");
        std::printf("%s, seed %llu:\n", landscape ? "landscape, 1280x720" : "portrait, 720x1280", (unsigned long long)seed);
        pass &= Report(bot, naive, dir);
    }
    std::printf("%s\n", pass ? "PASS: every goal met" : "FAIL: a goal was not met");
    if (pass) fs::remove_all(dir);
    return pass ? 0 : 1;
}
