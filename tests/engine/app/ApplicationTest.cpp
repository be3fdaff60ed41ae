// The application loop: deterministic frames, the frame limit, quitting from a component, the
// summary and the game's additions to it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Time.h"

namespace fs = std::filesystem;

namespace {

// Counts its own updates and asks for the quit on exactly one of them. The counter is raised
// before it is compared, so the first update is number 1, and a quitAt of 0 or less would never
// match.
class Quitter : public engine::Component {
public:
    int quitAt = 5;
    int frames = 0;

protected:
    void OnUpdate() override {
        if (++frames == quitAt) Owner().GetWorld().RequestQuit();
    }
};

// Only builds the path and creates nothing. The process id keeps test processes running at the
// same time out of each other's files; within one process the same name gives the same path.
fs::path TempFile(const std::string& name) {
    return fs::temp_directory_path() / ("wb-app-" + std::to_string(::getpid()) + "-" + name);
}

// Options for a run without a window in which each frame advances the clock by 1/fps, whatever the
// real time. A negative frame count sets no limit, so such a run needs something in its world to
// end it.
engine::AppOptions Headless(int frames, double fps) {
    engine::AppOptions o;
    o.headless = true;
    o.frames = frames;
    o.fixedFps = fps;
    o.saveDir = TempFile("save").string();
    return o;
}

TEST(ApplicationTest, DeterministicRunWritesTheSummaryWithTheGamesMembers) {
    fs::path summary = TempFile("summary.json");
    engine::Application app;
    engine::AppOptions o = Headless(45, 30);
    o.summaryFile = summary.string();
    app.Configure(o);
    int started = 0;
    // Set before Run, which calls it once; by then the application's world is already the current
    // one.
    app.onStart = [&](engine::Application& a) {
        ++started;
        EXPECT_EQ(&a.GetWorld(), &engine::World::Current());
    };
    app.summaryWriters.push_back([](engine::Json& j) { j["state"] = "MENU"; });
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(app.GetWorld().GetClock().frameCount, 45);
    std::ifstream in(summary);
    // With exceptions turned off, malformed text gives a discarded value, which the assertion
    // below catches before any member is read.
    engine::Json j = engine::Json::parse(in, nullptr, false);
    ASSERT_FALSE(j.is_discarded());
    EXPECT_EQ(j["frames"], 45);
    // 45 frames at 30 a second make 1.5 seconds.
    EXPECT_NEAR(j["game_seconds"].get<double>(), 1.5, 1e-9);
    EXPECT_EQ(j["state"], "MENU");
    fs::remove(summary);
}

TEST(ApplicationTest, AComponentCanEndTheLoop) {
    engine::Application app;
    app.Configure(Headless(-1, 60));
    app.onStart = [](engine::Application& a) { a.GetWorld().CreateObject("quitter")->AddComponent<Quitter>()->quitAt = 7; };
    EXPECT_EQ(app.Run(), 0);
    // The frame that asks for the quit is still finished and counted: 7 frames, and 7/60 of a
    // second on the clock.
    EXPECT_EQ(app.GetWorld().GetClock().frameCount, 7);
    EXPECT_NEAR(app.GetWorld().GetClock().time, 7.0 / 60.0, 1e-9);
}

// A summary that can't be written stops the run before it starts; one whose folder goes away
// during the run is reported at its end.
TEST(ApplicationTest, AnUnwritableSummaryStopsTheRunAndOneLostOnTheWayIsReported) {
    {
        // The capture has to exist before Configure, because the message is logged there and not
        // in Run.
        engine::ScopedLogCapture log;
        engine::Application app;
        engine::AppOptions o = Headless(2, 30);
        o.summaryFile = "/nonexistent-dir/summary.json";
        app.Configure(o);
        EXPECT_TRUE(log->ContainsSubstring("the summary file /nonexistent-dir/summary.json can't be written"));
        EXPECT_EQ(app.Run(), 2);
        EXPECT_EQ(app.GetWorld().GetClock().frameCount, 0);
    }
    const fs::path folder = TempFile("gone");
    fs::create_directories(folder);
    engine::Application app;
    engine::AppOptions o = Headless(2, 30);
    o.summaryFile = (folder / "summary.json").string();
    app.Configure(o);
    EXPECT_FALSE(fs::exists(folder / "summary.json")) << "the check leaves no file behind";
    // The folder goes after Configure has passed its check and before Run, so only the write at
    // the end can fail. That loss is logged and leaves the exit code at 0.
    fs::remove_all(folder);
    engine::ScopedLogCapture log;
    EXPECT_EQ(app.Run(), 0);
    EXPECT_TRUE(log->Contains("The summary file " + o.summaryFile + " couldn't be written"));
}

// Presses F12 in the frames listed.
class ShotPresser : public engine::Component {
public:
    int frame = 0;

protected:
    void OnUpdate() override {
        ++frame;
        engine::Input* in = engine::Input::Current();
        // The key is released in frames 3 and 5, so that frame 4 brings a new press and not one
        // long hold.
        if (frame == 2 || frame == 4) in->SimulateKeyDown(engine::KeyCode::F12);
        if (frame == 3 || frame == 5) in->SimulateKeyUp(engine::KeyCode::F12);
    }
};

TEST(ApplicationTest, F12SavesAPictureIntoThePicturesFolderEachTime) {
    const fs::path cfg = TempFile("cfg"), shots = TempFile("shots");
    fs::remove_all(shots);
    fs::create_directories(cfg);
    std::ofstream(cfg / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"" << shots.string() << "\"\n";
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Copied, because the setenv below may invalidate the pointer that getenv returned.
    const std::string saved = old ? old : "";
    setenv("XDG_CONFIG_HOME", cfg.c_str(), 1);
    engine::ScopedLogCapture log;
    {
        // The application lives in its own scope, so it is gone before the environment is put
        // back.
        engine::Application app;
        app.Configure(Headless(8, 30));
        app.onStart = [](engine::Application& a) { a.GetWorld().CreateObject("presser")->AddComponent<ShotPresser>(); };
        EXPECT_EQ(app.Run(), 0);
    }
    // The pointer now serves only as a flag: it tells a variable that was unset from one that was
    // set but empty.
    if (old) setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
    std::vector<fs::path> pictures;
    // Iterating a folder that doesn't exist would throw; with this check the count below fails
    // instead, with its message.
    if (fs::is_directory(shots))
        for (auto& e : fs::directory_iterator(shots)) pictures.push_back(e.path());
    ASSERT_EQ(pictures.size(), 2u) << "two presses, two pictures, none overwritten";
    for (auto& p : pictures) {
        EXPECT_EQ(p.extension(), ".png");
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix.
        EXPECT_EQ(p.filename().string().rfind("wirebuild-", 0), 0u) << p;
        EXPECT_GT(fs::file_size(p), 1000u) << p;
        EXPECT_TRUE(log->Contains("Screenshot saved to " + p.string())) << p;
    }
    fs::remove_all(shots);
    fs::remove_all(cfg);
}

}  // namespace

#include "engine/app/FatalScreen.h"
#include "engine/input/Input.h"

namespace {

// Reports a fatal failure from inside an update, while the world is being stepped, through
// whichever application is current.
class FailsAtFrame : public engine::Component {
public:
    int at = 3;
    int frames = 0;

protected:
    void OnUpdate() override {
        if (++frames == at) engine::Application::Current()->FailFatal("Scenes/Main.scene.json", "it is cut short");
    }
};

}  // namespace

// Headless, a fatal failure ends the run at once: the error screen is drawn for one frame (for a
// screenshot), nothing of the game survives, and the exit code says what happened.
TEST(ApplicationTest, AFatalFailureTearsTheWorldDownAndExitsWithTheFatalCode) {
    engine::Application app;
    app.Configure(Headless(-1, 30));
    app.onStart = [](engine::Application& a) {
        engine::SceneObject* keeper = a.GetWorld().CreateObject("keeper");
        keeper->AddComponent<FailsAtFrame>();
        // An object that outlasts scene loads shows that the teardown goes further than a scene
        // load does.
        a.GetWorld().SurviveSceneLoads(keeper);
    };
    engine::ScopedLogCapture log;
    EXPECT_EQ(app.Run(), engine::Application::FATAL_EXIT_CODE);
    // Three frames up to the failure, then one for the error screen.
    EXPECT_EQ(app.GetWorld().GetClock().frameCount, 4);
    ASSERT_EQ(app.GetWorld().Roots().size(), 1u);
    engine::SceneObject* screen = app.GetWorld().Roots()[0];
    ASSERT_NE(screen->GetComponent<engine::FatalScreen>(), nullptr);
    EXPECT_EQ(screen->GetComponent<engine::FatalScreen>()->file, "Scenes/Main.scene.json");
    EXPECT_EQ(log->Count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(log->Contains("[Fatal] Scenes/Main.scene.json: it is cut short; the game cannot go on and stops with "
                              "exit code 3"));
    app.FailFatal("Other.json", "later");  // the first failure wins
    EXPECT_EQ(screen->GetComponent<engine::FatalScreen>()->file, "Scenes/Main.scene.json");
    EXPECT_EQ(log->Count(engine::LogLevel::Error), 1);
}

TEST(ApplicationTest, TheErrorScreenEndsTheProgramOnAKeyOrAClick) {
    for (bool click : {false, true}) {
        // Each pass has its own world, so the quit asked for by the key can't pass for one asked
        // for by the click.
        engine::World world;
        world.MakeCurrent();
        engine::InputOptions io;
        io.useDevices = false;
        engine::Input input(io);
        world.AddSystem(&input);
        world.CreateObject("FatalScreen")->AddComponent<engine::FatalScreen>();
        // A step without input comes first, to show that the screen doesn't quit by itself.
        world.Step(1.0 / 30);
        EXPECT_FALSE(world.QuitRequested());
        if (click) input.SimulatePointerDown({100, 100});
        else input.SimulateKeyDown(engine::KeyCode::Space);
        world.Step(1.0 / 30);
        EXPECT_TRUE(world.QuitRequested()) << (click ? "click" : "key");
        // The input is declared after the world and so destroyed before it; taking it out here
        // keeps the world from holding a pointer to a dead system.
        world.RemoveSystem(&input);
    }
}
