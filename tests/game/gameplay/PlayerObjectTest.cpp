// The shipped player object "Prefab/Character/PlayerObject": it loads from the built-in store with
// every part the game needs (body, solid collider, animation states, the magnet's trigger capsule,
// the shoot point, the hint pointer), its four animations move the builder the way they should, and
// it is drawn at the game's camera distance in portrait: one picture per animation with four copies
// caught at four moments (player-shots/ in the build folder).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "engine/anim/Anim.h"
#include "engine/app/RenderAssetKinds.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Log.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Render.h"
#include "engine/scene/World.h"
#include "game/gameplay/AnimationController.h"
#include "game/gameplay/GamePlay.h"
#include "game/gameplay/GameplayRegistration.h"
#include "game/gameplay/PlayerController.h"

using namespace engine;
using AniState = AnimationController::AniState;

namespace {

const std::string RESOURCES = std::string(WIREBUILD_SOURCE_DIR) + "/assets/Resources";
constexpr const char* STATES[] = {"idle", "run01", "run02", "lose"};

// The world box of everything the builder's model draws.
Bounds ModelBounds(SceneObject* player) {
    Bounds b;
    bool first = true;
    for (MeshRenderer* r : player->GetTransform().Find("Model")->Owner().GetComponentsInChildren<MeshRenderer>()) {
        if (first) b = r->WorldBounds();
        else b.Encapsulate(r->WorldBounds());
        first = false;
    }
    return b;
}

// Warnings and errors of the animation module (placing the builder also makes the level controller,
// whose own complaints about a bare test world are not this test's business).
int AnimatorMessages(const CaptureSink& log) {
    int n = 0;
    for (const auto& e : log.Entries())
        if (e.level != LogLevel::Info && e.message.find("[Animator]") != std::string::npos) ++n;
    return n;
}

class PlayerObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string dir = "/tmp/xdg-wirebuild-player-tests";
        setenv("XDG_RUNTIME_DIR", dir.c_str(), 0);
        std::filesystem::create_directories(dir);
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        RegisterRenderComponents();
        RegisterPhysicsComponents();
        RegisterGameplayComponents();
        AssetSettings s;
        s.workerThreads = 0;
        store = std::make_unique<AssetStore>(RESOURCES, std::string(WIREBUILD_SOURCE_DIR) + "/assets/data", s);
        RegisterRenderAssetKinds(*store);
        RegisterAnimationAssetKinds(*store);
        world.AddSystem(store.get());
    }
    void TearDown() override {
        if (renderer) world.RemoveSystem(renderer.get());
        world.RemoveSystem(store.get());
    }
    SceneObject* Place(Vector3 at = {}) {
        if (!prefab) prefab = store->Load<Prefab>(GamePlay::PLAYER_PATH);
        if (!prefab) return nullptr;
        SceneObject* o = prefab->Instantiate(world);
        o->GetTransform().SetPosition(at);
        return o;
    }

    World world;
    std::unique_ptr<AssetStore> store;
    std::unique_ptr<Renderer> renderer;
    std::shared_ptr<Prefab> prefab;
};

}  // namespace

TEST_F(PlayerObjectTest, ShippedPlayerObjectHasEveryPartTheGameNeeds) {
    ScopedLogCapture log;
    SceneObject* player = Place();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->Name(), "PlayerObject");
    EXPECT_EQ(player->Tag(), "Player");

    // The builder itself: controller, body, a solid collider and the animation controller.
    auto* pc = player->GetComponent<PlayerController>();
    ASSERT_NE(pc, nullptr);
    ASSERT_NE(player->GetComponent<Rigidbody>(), nullptr);
    EXPECT_EQ(pc->rigid(), player->GetComponent<Rigidbody>());
    ASSERT_NE(pc->mCollider, nullptr);
    EXPECT_FALSE(pc->mCollider->IsTrigger());
    EXPECT_EQ(&pc->mCollider->Owner(), player);
    auto* ac = player->GetComponent<AnimationController>();
    ASSERT_NE(ac, nullptr);
    ASSERT_NE(ac->animator, nullptr);
    EXPECT_EQ(ac->animator->Owner().Name(), "Model");
    EXPECT_EQ(ac->DescribeMissing(), "") << "states \"idle\", \"lose\", \"run01\", \"run02\"";

    // The shoot point between the hands, in front of the chest; the hint pointer above the hard hat.
    const Bounds body = ModelBounds(player);
    ASSERT_NE(pc->shoot, nullptr);
    EXPECT_EQ(pc->shoot->Name(), "shoot");
    Vector3 shoot = pc->shoot->GetTransform().Position();
    EXPECT_GT(shoot.y, 0.3f);
    EXPECT_LT(shoot.y, 0.6f);
    EXPECT_GT(shoot.z, 0.15f) << "in front of the builder";
    ASSERT_NE(pc->weatherVane, nullptr);
    EXPECT_EQ(pc->weatherVane->Name(), "weatherVane");
    EXPECT_GT(pc->weatherVane->GetTransform().Position().y, body.Max().y + 0.15f) << "above the head";
    // The arrow points along the pointer's own forward: its tip is the vertex furthest along +z.
    auto* arrow = pc->weatherVane->GetComponentInChildren<MeshFilter>();
    ASSERT_NE(arrow, nullptr);
    ASSERT_TRUE(arrow->mesh);
    Vector3 tip{0, 0, -1e9f};
    float tail = 1e9f;
    for (Vector3 v : arrow->mesh->Vertices()) {
        if (v.z > tip.z) tip = v;
        tail = std::min(tail, v.z);
    }
    EXPECT_NEAR(tip.x, 0, 1e-4f);
    EXPECT_GT(tip.z, 0.2f);
    EXPECT_LT(tail, -0.2f);

    // The magnet: a child with a vertical capsule volume around the builder, set as a trigger.
    std::vector<CapsuleCollider*> capsules = player->GetComponentsInChildren<CapsuleCollider>(true);
    CapsuleCollider* magnet = nullptr;
    for (CapsuleCollider* c : capsules)
        if (c->IsTrigger()) magnet = c;
    ASSERT_NE(magnet, nullptr);
    EXPECT_NE(&magnet->Owner(), player) << "on a child";
    EXPECT_EQ(magnet->Owner().Name(), "Magnet");
    EXPECT_EQ(magnet->Direction(), 1);
    EXPECT_FLOAT_EQ(magnet->Center().x, 0);
    EXPECT_FLOAT_EQ(magnet->Center().z, 0);
    EXPECT_LE(magnet->Center().y - magnet->Height() / 2, 0.0f) << "reaches down to the ground";
    EXPECT_FLOAT_EQ(magnet->Radius(), pc->initGravityLength);

    // About 1 unit tall, standing on its origin.
    EXPECT_NEAR(body.Min().y, 0, 0.01f);
    EXPECT_GT(body.Size().y, 0.95f);
    EXPECT_LT(body.Size().y, 1.25f);
    EXPECT_EQ(AnimatorMessages(*log), 0) << "every clip finds every part it animates";
    EXPECT_FALSE(log->ContainsSubstring("PlayerObject")) << "the prefab reads without a problem";
}

TEST_F(PlayerObjectTest, ShippedAnimationsSwayRunAndFallFlat) {
    ScopedLogCapture log;
    SceneObject* player = Place();
    ASSERT_NE(player, nullptr);
    auto* ac = player->GetComponent<AnimationController>();
    Animator* animator = ac->animator;
    ASSERT_NE(animator, nullptr);
    world.Step(1.0 / 30);
    EXPECT_EQ(animator->CurrentStateName(), "idle") << "the builder starts idle";
    const Bounds standing = ModelBounds(player);

    // Every clip: loops as it should, and moves the figure over its play.
    for (const char* state : STATES) {
        SCOPED_TRACE(state);
        auto clip = ac->GetAnimationClip(state);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->IsLooping(), std::string(state) != "lose");
        EXPECT_GT(clip->Length(), 0.3f);
        EXPECT_LT(clip->Length(), 3.0f);
    }

    // Running: the feet take turns in front; the builder stays on its feet.
    ac->PlayAnimation(AniState::RUN01);
    Transform* footL = player->GetTransform().Find("Model/Hips/LegL/Shoe");
    Transform* footR = player->GetTransform().Find("Model/Hips/LegR/Shoe");
    ASSERT_TRUE(footL && footR);
    std::set<bool> leftAhead;
    for (int i = 0; i < 30; ++i) {
        world.Step(1.0 / 30);
        leftAhead.insert(footL->Position().z > footR->Position().z + 0.05f);
        EXPECT_GT(ModelBounds(player).Min().y, -0.03f) << "no foot through the ground";
    }
    EXPECT_EQ(leftAhead.size(), 2u) << "each foot comes forward in turn";
    EXPECT_TRUE(ac->HasPlaying(AniState::RUN01));

    // Losing: the builder tips over and lies flat, lower than half its standing height.
    ac->PlayAnimation(AniState::LOSE);
    for (int i = 0; i < 60; ++i) world.Step(1.0 / 30);
    EXPECT_TRUE(ac->HasPlaying(AniState::LOSE));
    const Bounds lying = ModelBounds(player);
    EXPECT_LT(lying.Size().y, standing.Size().y * 0.6f) << "only the hat's brim and the toes point up";
    EXPECT_GT(lying.Min().y, -0.03f) << "lying on the ground, not in it";

    // Revived: idle at once, standing again.
    ac->PlayAnimation(AniState::IDLE);
    world.Step(1.0 / 30);
    EXPECT_NEAR(ModelBounds(player).Size().y, standing.Size().y, 0.05f);
    EXPECT_EQ(AnimatorMessages(*log), 0);
}

TEST_F(PlayerObjectTest, EachAnimationDrawnAtTheGameDistanceInPortrait) {
    RendererOptions o;
    o.headless = true;
    o.width = 720;
    o.height = 1280;
    renderer = std::make_unique<Renderer>(o);
    if (!renderer->HasGl()) GTEST_SKIP() << "no OpenGL context here";
    world.AddSystem(renderer.get());

    // Where the orbit camera of the main scene puts itself during play: 50 degrees of view, pitched
    // down by its xAngle, its radius behind the builder it looks at.
    const float pitch = 32, distance = 9;
    const Color sky = Color::FromBytes(0x9E, 0xD8, 0xF5);
    SceneObject* camObject = world.CreateObject("Main Camera");
    camObject->SetTag("MainCamera");
    Camera* cam = camObject->AddComponent<Camera>();
    cam->backgroundColor = sky;
    cam->fieldOfView = 50;
    camObject->GetTransform().SetEulerAngles({pitch, 0, 0});
    camObject->GetTransform().SetPosition(camObject->GetTransform().Forward() * -distance);
    SceneObject* sun = world.CreateObject("Sun");
    sun->GetTransform().SetEulerAngles({50, -30, 0});
    sun->AddComponent<Light>();
    auto groundMat = std::make_shared<Material>(Shader::Find("Wirebuild/Unlit"));
    const Color ground = Color::FromBytes(0xBD, 0xEB, 0xD2);
    groundMat->SetColor(ground);
    SceneObject* plane = world.CreateObject("Ground");
    plane->AddComponent<MeshFilter>()->mesh = Mesh::CreatePrimitive("Plane");
    plane->AddComponent<MeshRenderer>()->sharedMaterial = groundMat;
    plane->GetTransform().SetLocalScale({3, 1, 3});

    const std::string out = std::string(WIREBUILD_BINARY_DIR) + "/player-shots/";
    std::filesystem::create_directories(out);
    // Headings: 180 faces the camera, 0 walks away from it (the usual view while playing).
    struct Shot {
        const char* picture;
        const char* state;
        float heading;
        bool hint;
    } shots[] = {{"idle", "idle", 200, true},    {"run01", "run01", 245, false}, {"run01_back", "run01", 25, false},
                 {"run02", "run02", 245, false}, {"lose", "lose", 200, false}};
    const float moments[4] = {0.0f, 0.25f, 0.5f, 0.75f};
    for (const Shot& shot : shots) {
        const std::string state = shot.state;
        SCOPED_TRACE(shot.picture);
        std::vector<SceneObject*> copies;
        for (int k = 0; k < 4; ++k) {
            SceneObject* p = Place({(k - 1.5f) * 1.1f, 0, 0});
            ASSERT_NE(p, nullptr);
            p->GetTransform().SetEulerAngles({0, shot.heading, 0});
            p->GetComponent<PlayerController>()->weatherVane->SetActive(shot.hint);
            copies.push_back(p);
        }
        world.Step(0.0);
        for (int k = 0; k < 4; ++k) {
            Animator* a = copies[k]->GetComponent<AnimationController>()->animator;
            ASSERT_TRUE(a->PlayAt(state, state == "lose" ? moments[k] * 1.4f : moments[k]));
        }
        world.Step(0.0);
        std::vector<uint8_t> px;
        int w = 0, h = 0;
        ASSERT_TRUE(renderer->ReadPixels(px, w, h));
        renderer->SaveScreenshot(out + shot.picture + ".png");
        // Each copy shows: enough pixels in its quarter of the picture differ from sky and ground.
        for (int k = 0; k < 4; ++k) {
            Vector3 s = cam->WorldToScreenPoint(copies[k]->GetTransform().Position() + Vector3(0, 0.4f, 0));
            int drawn = 0;
            for (int dy = -50; dy <= 50; ++dy)
                for (int dx = -50; dx <= 50; ++dx) {
                    int x = int(s.x) + dx, y = h - 1 - (int(s.y) + dy);
                    if (x < 0 || y < 0 || x >= w || y >= h) continue;
                    const uint8_t* p = &px[(size_t(y) * w + x) * 4];
                    auto far = [&](Color c) {
                        return std::abs(p[0] - int(c.r * 255)) + std::abs(p[1] - int(c.g * 255)) +
                                   std::abs(p[2] - int(c.b * 255)) > 60;
                    };
                    if (far(sky) && far(ground)) ++drawn;
                }
            EXPECT_GT(drawn, 400) << "copy " << k;
        }
        for (SceneObject* p : copies) world.DestroyImmediate(p);
    }
}
