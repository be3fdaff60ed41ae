// A title scene's loader: at once when no key press is needed, otherwise on the first button
// press, or by StartGame; the title art is hidden when it leaves at once.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/scene/World.h"
#include "game/ui/GameTitle.h"
#include "game/ui/TitleScreenRegistration.h"

namespace {

using namespace engine;

// Builds a title object in a bare world and counts how often the scenes it asks for are loaded.
// Scene builders registered by the tests just raise a counter, and input comes from a simulated
// pad with real devices switched off. A requested scene is built during a later step, so each test
// runs frames before it reads a counter.
class GameTitleTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.MakeCurrent();
        RegisterTitleScreenComponents();
        InputOptions o;
        o.useDevices = false;
        input = std::make_unique<Input>(o);
        world.AddSystem(input.get());
        world.RegisterScene("Main_Project_1", [this](World&, Scene&) {
            ++mainLoads;
            return true;
        });
    }
    // The input is destroyed before the world, so it has to leave the world's systems first.
    void TearDown() override { world.RemoveSystem(input.get()); }
    GameTitle* MakeTitle(bool neededPressKey) {
        SceneObject* o = world.CreateObject("Title");
        art = world.CreateObject("Art", &o->GetTransform());
        // Holds until MakeTitle returns, so the fields below are set before the component acts on
        // them; the first test finds the art hidden without running a frame.
        World::Batch batch(world);
        GameTitle* t = o->AddComponent<GameTitle>();
        t->gameTitleRoot = art;
        t->neededPressKey = neededPressKey;
        return t;
    }
    void Frame() { world.Step(1.0 / 30); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }

    World world;
    std::unique_ptr<Input> input;
    SceneObject* art = nullptr;
    int mainLoads = 0;
};

TEST_F(GameTitleTest, WithoutAKeyToPressItLeavesAtOnceAndHidesTheArt) {
    MakeTitle(false);
    EXPECT_FALSE(art->ActiveSelf());
    Frame();
    EXPECT_EQ(mainLoads, 1);
    EXPECT_EQ(world.ActiveSceneName(), "Main_Project_1");
}

TEST_F(GameTitleTest, WithAKeyToPressItWaitsForThePress) {
    MakeTitle(true);
    Frames(5);
    EXPECT_EQ(mainLoads, 0);
    EXPECT_TRUE(art->ActiveSelf());
    input->SimulatePadConnect();
    input->SimulatePadButton(1, 0, true);  // the A button
    Frame();
    Frame();
    EXPECT_EQ(mainLoads, 1);
}

TEST_F(GameTitleTest, StartGameLoadsTheNamedScene) {
    GameTitle* t = MakeTitle(true);
    // Changed after the title is set up, so StartGame must read the name when it is called.
    t->sceneName = "Elsewhere";
    int elsewhere = 0;
    world.RegisterScene("Elsewhere", [&](World&, Scene&) {
        ++elsewhere;
        return true;
    });
    t->StartGame();
    Frame();
    EXPECT_EQ(elsewhere, 1);
    EXPECT_EQ(mainLoads, 0);
}

}  // namespace
