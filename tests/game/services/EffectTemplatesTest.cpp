// The shipped effect set: every template loads from the built-in store, carries what the game
// plays it with, fits inside the time it is out of its pool, and draws something. The render check
// writes one picture per effect into the build folder (effect-shots/): four copies side by side,
// caught at four moments of their play.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/app/RenderAssetKinds.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"
#include "engine/render/Render.h"
#include "engine/scene/World.h"
#include "game/gameplay/BlockEffect.h"
#include "game/gameplay/FistCubeEffect.h"
#include "game/gameplay/GameplayRegistration.h"
#include "game/library/MoveingTo.h"
#include "game/library/TweenComponents.h"
#include "game/services/EffectManager.h"
#include "game/services/PoolObjectParticleExtension.h"
#include "game/services/SystemSoundEffect.h"

using namespace engine;
using namespace Quillon::Library;
using Quillon::Game::EffectManager;

namespace {

const std::string RESOURCES = std::string(WIREBUILD_SOURCE_DIR) + "/assets/Resources";

// Searching backwards from position 0 can match only at the very start, so this is a prefix test:
// "Effect_Fireworks3" passes, while a name with that text further in does not.
bool IsFirework(const std::string& n) { return n.rfind("Effect_Fireworks", 0) == 0; }
// Whole names are compared here. "Effect_FirstCube" is not among them, so both tests below name it
// separately where it needs the same treatment.
bool IsFlyingCopy(const std::string& n) { return n == "Effect_Circle" || n == "Effect_Cube" || n == "Effect_Quad"; }

std::vector<ParticleSystem*> ParticlesOf(SceneObject* o) { return o->GetComponentsInChildren<ParticleSystem>(true); }

// Seconds from play until the last particle of the system has died (at the latest).
float LastLight(const ParticleSystem& ps) {
    // Takes the latest moment at which anything can be emitted. With duration 1, a burst at 0.2
    // and lifetimes 0.5 to 0.8, a system with an emission rate gives 1 + 0.8 = 1.8 s; with rate 0
    // only the burst counts and the result is 0.2 + 0.8 = 1.0 s.
    float emitEnd = 0;
    if (ps.emissionRate > 0) emitEnd = ps.duration;
    for (const ParticleBurst& b : ps.bursts) emitEnd = std::max(emitEnd, b.time);
    // The larger of the two lifetimes is used, so the result is an upper bound whichever field
    // holds the longer one.
    return emitEnd + std::max(ps.startLifetime, ps.startLifetimeMax);
}

class EffectTemplatesTest : public ::testing::Test {
protected:
    // The order matters: the environment is prepared first, then the component types are
    // registered, and only then is the store created that loads templates made of those
    // components.
    void SetUp() override {
        std::string dir = "/tmp/xdg-wirebuild-effect-tests";
        // The last argument 0 keeps a value that is already set, so a real desktop session or a
        // build machine can choose its own folder.
        setenv("XDG_RUNTIME_DIR", dir.c_str(), 0);
        std::filesystem::create_directories(dir);
        // A runtime directory has to be accessible to its owner alone, so the mode is set each
        // time, even when the folder was left by an earlier run.
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
        // SDL's dummy driver accepts sound without an audio device, so the effects that carry
        // sounds can be played on a machine that has none.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        RegisterRenderComponents();
        // The templates carry the build effects' own components.
        RegisterGameplayComponents();
        RegisterTweenComponents();
        AssetSettings s;
        s.workerThreads = 0;
        store = std::make_unique<AssetStore>(RESOURCES, std::string(WIREBUILD_SOURCE_DIR) + "/assets/data", s);
        RegisterRenderAssetKinds(*store);
        world.AddSystem(store.get());
        effects = EffectManager::Instance();
    }
    // The world was given plain pointers while the fixture owns both systems, so they are taken
    // out before their owners go. The renderer is null unless the drawing test made one.
    void TearDown() override {
        if (renderer) world.RemoveSystem(renderer.get());
        world.RemoveSystem(store.get());
    }

    // Members die in reverse order, so the renderer and the store are gone before the world's own
    // destructor runs. That is why TearDown has to detach them first.
    World world;
    std::unique_ptr<AssetStore> store;
    std::unique_ptr<Renderer> renderer;
    EffectManager* effects = nullptr;
};

TEST_F(EffectTemplatesTest, EveryEffectLoadsWithWhatItIsPlayedWith) {
    // Capturing starts before the first preload, so the error check at the end covers the loading
    // of all the effects.
    ScopedLogCapture log;
    for (const char* name : EffectManager::EFFECT_NAMES) {
        SCOPED_TRACE(name);
        SceneObject* tmpl = effects->PreloadEffect(EffectManager::EFFECT_PATH, name);
        ASSERT_NE(tmpl, nullptr);
        EXPECT_EQ(tmpl->Name(), name);
        const std::string n = name;
        auto* ext = tmpl->GetComponent<PoolObjectParticleExtension>();
        if (IsFirework(n)) {
            ASSERT_NE(ext, nullptr);
            EXPECT_TRUE(ext->isForceLifeTime) << "played with auto-return; no one-second timer";
            EXPECT_EQ(tmpl->GetComponent<ReturnToPoolAfterTime>(), nullptr);
            auto* sound = tmpl->GetComponent<Quillon::Game::SystemSoundEffect>();
            ASSERT_NE(sound, nullptr);
            // The last character of the name is the sound number: "Effect_Fireworks3" must carry
            // "Sound/Fireworks03". This works for one-digit numbers only.
            EXPECT_EQ(sound->audioPath, "Sound/Fireworks0" + n.substr(n.size() - 1));
            EXPECT_NE(tmpl->GetComponent<TrailRenderer>(), nullptr) << "the rising spark's trail";
            EXPECT_NE(tmpl->GetComponent<MoveingTo>(), nullptr) << "the launcher lifts the rocket with it";
            // The burst: 40 to 80 sparks in two colours, and everything over before the return.
            int burst = 0;
            // A set keeps each colour once, so several systems that share a colour still count as
            // one.
            std::set<uint32_t> colours;
            for (ParticleSystem* ps : ParticlesOf(tmpl)) {
                EXPECT_LE(LastLight(*ps), ext->forceLifeTime + 0.1f) << ps->Owner().Name();
                for (const ParticleBurst& b : ps->bursts)
                    if (b.count > 1) {
                        // Bursts of a single particle are left out of both the spark count and the
                        // colours.
                        burst += b.count;
                        Color c = ps->startColor;
                        // Packs the colour into 24 bits so it can be compared as one number: (1,
                        // 0.5, 0) becomes 255, 127, 0, or 0xFF7F00. Alpha is ignored.
                        colours.insert((uint32_t(c.r * 255) << 16) | (uint32_t(c.g * 255) << 8) | uint32_t(c.b * 255));
                    }
            }
            EXPECT_GE(burst, 40);
            EXPECT_LE(burst, 80);
            EXPECT_EQ(colours.size(), 2u);
        } else {
            // The extension may be present on these effects, but it must not force a life time,
            // because the timer checked next decides when they go back.
            EXPECT_TRUE(ext == nullptr || !ext->isForceLifeTime);
            auto* timer = tmpl->GetComponent<ReturnToPoolAfterTime>();
            ASSERT_NE(timer, nullptr) << "returned by the timer the level load gives it";
            // Looping systems are exempt: they keep emitting until the return, so they have no
            // last particle to wait for.
            for (ParticleSystem* ps : ParticlesOf(tmpl))
                if (!ps->looping) EXPECT_LE(LastLight(*ps), timer->time) << ps->Owner().Name() << " cut off at the return";
        }
        if (IsFlyingCopy(n)) {
            EXPECT_NE(tmpl->GetComponent<MeshFilter>(), nullptr);
            EXPECT_NE(tmpl->GetComponent<MeshRenderer>(), nullptr);
            EXPECT_NE(tmpl->GetComponent<BlockEffect>(), nullptr) << "the flight from the builder to the block";
        }
        if (n == "Effect_FirstCube") {
            EXPECT_NE(tmpl->GetComponentInChildren<TrailRenderer>(true), nullptr);
            auto* trail = tmpl->GetComponent<FistCubeEffect>();
            ASSERT_NE(trail, nullptr) << "the trail that follows the first flying copy";
            // It goes back by itself at its life time, before the fallback timer.
            EXPECT_LT(trail->followTime, trail->lifeTime);
            // The timer can be used without a null check because this effect also went through the
            // branch above, which asserts that it exists.
            EXPECT_LT(trail->lifeTime, tmpl->GetComponent<ReturnToPoolAfterTime>()->time);
        }
    }
    for (auto& e : log->Entries()) EXPECT_NE(e.level, LogLevel::Error) << e.message;
}

// Pixels that differ clearly from the background, per quarter of the picture.
std::vector<int> LitPixelsPerQuarter(const std::vector<uint8_t>& px, int w, int h, Color bg) {
    std::vector<int> lit(4, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Four bytes per pixel. The index is widened to size_t before it is multiplied, and
            // the row order does not matter because only x picks the quarter.
            const uint8_t* p = &px[(size_t(y) * w + x) * 4];
            // Sums the differences of red, green and blue. Against a background of (107, 153,
            // 198), a pixel of (147, 163, 208) gives 40 + 10 + 10 = 60, which is just not enough
            // to count.
            int d = std::abs(p[0] - int(bg.r * 255)) + std::abs(p[1] - int(bg.g * 255)) + std::abs(p[2] - int(bg.b * 255));
            // At a width of 1280, x = 319 gives 1276 / 1280 = 0 and x = 320 gives 1, so each
            // quarter is 320 pixels wide.
            if (d > 60) ++lit[std::min(3, x * 4 / w)];
        }
    return lit;
}

TEST_F(EffectTemplatesTest, EachEffectDrawsAndFades) {
    RendererOptions o;
    o.headless = true;
    o.width = 1280;
    o.height = 400;
    renderer = std::make_unique<Renderer>(o);
    // Without a graphics context there is nothing to read back, so the test is skipped rather than
    // failed, before the renderer joins the world.
    if (!renderer->HasGl()) GTEST_SKIP() << "no OpenGL context here";
    world.AddSystem(renderer.get());
    // The same colour clears the camera and is later passed to the pixel count; if the two
    // differed, empty sky would count as lit.
    const Color bg{0.42f, 0.60f, 0.78f, 1};
    SceneObject* camObject = world.CreateObject("Main Camera");
    camObject->SetTag("MainCamera");
    Camera* cam = camObject->AddComponent<Camera>();
    cam->backgroundColor = bg;
    cam->fieldOfView = 40;
    SceneObject* sun = world.CreateObject("Sun");
    sun->GetTransform().SetEulerAngles({50, -30, 0});
    sun->AddComponent<Light>();

    const std::string out = std::string(WIREBUILD_BINARY_DIR) + "/effect-shots/";
    for (const char* name : EffectManager::EFFECT_NAMES) {
        SCOPED_TRACE(name);
        const std::string n = name;
        const bool firework = IsFirework(n);
        ASSERT_NE(effects->PreloadEffect(EffectManager::EFFECT_PATH, n), nullptr);
        // Four copies, started so that at the picture they are this far into their play.
        const std::vector<float> moments = firework ? std::vector<float>{0.45f, 0.95f, 1.35f, 1.9f}
                                                    : std::vector<float>{0.1f, 0.3f, 0.55f, 0.85f};
        // The copies stand at -1.5, -0.5, 0.5 and 1.5 times this: x = -22.5, -7.5, 7.5 and 22.5
        // for fireworks, so that each has its own quarter of the picture.
        const float spacing = firework ? 15.0f : 3.0f;
        const float rise = 7.0f, riseSpeed = 1.2f;  // a firework launch: 7 m in 1/1.2 s
        camObject->GetTransform().SetPosition(firework ? Vector3(0, 6, -30) : Vector3(0, 1.2f, -8.5f));
        camObject->GetTransform().LookAt(firework ? Vector3(0, 6, 0) : Vector3(0, 1.0f, 0));
        const float end = moments.back() + 0.001f;
        std::vector<SceneObject*> played(moments.size(), nullptr);
        std::vector<float> startedAt(moments.size(), 0);
        float now = 0;
        const float dt = 1.0f / 30;
        for (; now < end; now += dt) {
            for (size_t k = 0; k < moments.size(); ++k) {
                float x = (float(k) - 1.5f) * spacing;
                // Copies start late so that all reach their moment in the same last frame. With
                // end = 0.851, the 0.1 s copy starts at the first frame past 0.751, which is frame
                // 23, and gets the steps of frames 23, 24 and 25, or 0.1 s.
                if (!played[k] && now + 1e-4f >= end - moments[k]) {
                    played[k] = effects->PlayEffect(n, Vector3(x, 0, 0));
                    ASSERT_NE(played[k], nullptr);
                    startedAt[k] = now;
                    if (auto* ext = played[k]->GetComponent<PoolObjectParticleExtension>()) ext->Play(true);
                }
                if (!played[k]) continue;
                // What the game's movers would do: rockets rise, copies and the trail fly an arc.
                float age = now - startedAt[k];
                Vector3 p(x, 0, 0);
                // The height follows from the age rather than adding up: at 0.5 s it is 7 * 0.6 =
                // 4.2, and from about 0.83 s on it stays at 7.
                if (firework) p.y = rise * std::min(1.0f, age * riseSpeed);
                else if (IsFlyingCopy(n) || n == "Effect_FirstCube") {
                    // One second of flight from x - 1 to x + 1. The height is 0 at the start, 1.1
                    // halfway, highest at a = 0.8 with 1.28, and 1.2 at the end.
                    float a = std::min(1.0f, age);
                    p = Vector3(x - 1.0f + 2.0f * a, 2.0f * a * (1.6f - a), 0);
                }
                // Set before the step, so the frame is simulated and drawn with the copy at its
                // new place.
                played[k]->GetTransform().SetPosition(p);
            }
            world.Step(dt);
        }
        std::vector<uint8_t> px;
        int w = 0, h = 0;
        ASSERT_TRUE(renderer->ReadPixels(px, w, h));
        std::vector<int> lit = LitPixelsPerQuarter(px, w, h, bg);
        renderer->SaveScreenshot(out + n + ".png");
        // Early moments show the effect clearly; by the last one most of it has faded.
        EXPECT_GT(lit[firework ? 2 : 1], 150) << "lit pixels " << lit[0] << " " << lit[1] << " " << lit[2] << " " << lit[3];
        // The copies and the trail are still in flight at their last moment, so they are not
        // expected to fade. The others must light fewer pixels than the brighter of the two middle
        // moments.
        if (!IsFlyingCopy(n) && n != "Effect_FirstCube")
            EXPECT_LT(lit[3], std::max(lit[1], lit[2])) << "fading: " << lit[1] << " " << lit[2] << " -> " << lit[3];
        // World and camera are shared by all rounds, so this round's copies are cleared and one
        // frame is run before the next effect starts.
        effects->Clear();
        world.Step(dt);
    }
}

}  // namespace
